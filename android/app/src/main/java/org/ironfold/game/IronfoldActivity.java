package org.ironfold.game;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's activity running libmain.so (android/native/AndroidMain.cpp). */
public class IronfoldActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // SDL2, SDL2_mixer and the C++ runtime are linked into libmain.so's dependencies.
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "main"};
    }
}
