// Under LeakSanitizer: the system's GL driver (Mesa and its LLVM) and the window system keep
// allocations until the process ends, and SDL unloads them when it shuts down, which would leave
// reports that point nowhere. Kept loaded, what they hold stays reachable. D-Bus (which SDL uses
// for the screen saver) leaves one buffer behind at exit; that one is suppressed.
#include <dlfcn.h>

#include <string>

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        const char* libs[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX.so.0",    "libGLX_mesa.so.0",
                              "libGL.so.1",  "libglapi.so.0",    "libdbus-1.so.3", "libLLVM-15.so.1",
                              "libX11.so.6", "libxcb.so.1",      "libasound.so.2"};
        for (const char* lib : libs) dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        for (const char* dir :
             {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/", "/usr/lib/dri/", "/usr/lib64/dri/"})
            dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE);
    }
} keep;

}  // namespace
