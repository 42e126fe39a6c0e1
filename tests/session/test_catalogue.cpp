/*
 * Pins the starting values of the plain session records and the mapping between scenes and their
 * names. The records are default-constructed and read field by field, so a field without an
 * initializer or with a new default shows up here. The scene test converts in both directions,
 * including values that match nothing.
 */
#include <gtest/gtest.h>

#include "game/session/GameOver.h"
#include "game/session/Game_Dialogues.h"
#include "game/session/Level_Data.h"
#include "game/session/Player_Attributes.h"
#include "game/session/SFX_Objects.h"
#include "game/session/SessionLocation.h"
#include "game/session/Scenes.h"

// The editor fills the catalogue; a record made in code starts empty.
TEST(LevelCatalogue, RecordsStartEmpty) {
    game::Level_Data level;
    EXPECT_FALSE(level.LevelObject);
    EXPECT_TRUE(level.Items.empty());
    EXPECT_TRUE(level.Objectives.empty());
    EXPECT_FALSE(level.isTimeBased);
    EXPECT_EQ(level.Minutes, 0);
    EXPECT_EQ(level.Seconds, 0);
    EXPECT_FALSE(level.GiveReward);
    EXPECT_TRUE(level.RewardLevels.empty());
    EXPECT_TRUE(level.LevelDetails.empty());

    game::Reward_Data bracket;
    EXPECT_EQ(bracket.MinTime, 0);
    EXPECT_EQ(bracket.MaxTime, 0);
    EXPECT_TRUE(bracket.RewardInfo.empty());
    game::Reward_Info pay;
    EXPECT_EQ(pay.RewardType, game::RewardTypes::Coins);
    EXPECT_EQ(pay.RewardAmount, 0);
    // The numeric value is pinned as well as the name, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(game::RewardTypes::Other), 1);

    EXPECT_FALSE(game::ItemSpawner{}.Item);
    EXPECT_FALSE(game::ItemSpawner{}.SpawnPoint);
    EXPECT_FALSE(game::Objectives_Info{}.FinishPoint);
    EXPECT_FALSE(game::GameOver{}.Icon);
    EXPECT_TRUE(game::GameOver{}.Reason.empty());
    EXPECT_FALSE(game::Game_Dialogues{}.DhumDhum);
    EXPECT_FALSE(game::Game_Dialogues{}.CurrentLevelTxt);
    EXPECT_FALSE(game::SFX_Objects{}.LevelCompleteSFX);
    EXPECT_TRUE(game::SFX_Objects{}.BGMusicLoops.empty());
    EXPECT_FALSE(game::Player_Attributes{}.PlayerControls);
}

TEST(SceneNames, EachValueNamesItsSceneAtItsBuildPosition) {
    // The array index is the scene's build position, so the order of this list matters.
    const char* names[] = {"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(game::SceneName(static_cast<game::Scenes>(i)), names[i]);
        EXPECT_EQ(game::SceneFromName(names[i]), static_cast<game::Scenes>(i));
    }
    // A value outside the enumerators gives an empty string, not null.
    EXPECT_STREQ(game::SceneName(static_cast<game::Scenes>(9)), "");
    // Lookup is case-sensitive, and an unmatched name gives an empty result.
    EXPECT_FALSE(game::SceneFromName("mainmenu"));
    EXPECT_EQ(static_cast<int>(game::SessionLocation::GAMEPLAY), 3);
}
