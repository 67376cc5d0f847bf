#include "tools/personal/games_file.h"

#include "common/ansi.h"
#include "common/base64.h"
#include "personal_test_support.h"
#include "temp_dir.h"
#include "tools/personal/game_key.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

std::string OldFormFile(std::wstring_view password) {
    return WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<游戏列表 key=\"" + EncodeText(password) +
                      L"\">\r\n\t<游戏>\r\n\t\t<game>传奇</game>\r\n\t\t<path>C:\\传奇\\mir.exe</path>\r\n"
                      L"\t</游戏>\r\n</游戏列表>\r\n");
}

const std::vector<GameEntry> kGames = {{L"魔兽 & 传奇 <怀旧>", L"C:\\Games\\A&B\\play.exe"},
                                       {L"梦幻西游", L"D:\\网游\\梦幻西游\\my.exe"},
                                       {L"한국 \U0001F3AE", L"C:\\한국\\game.exe"}};

TEST(GamesFile, PasswordIsProtectedAndEverythingReadsBack) {
    test::TempDir dir;
    const std::wstring path = dir / L"games.xml";
    const std::wstring password = L"p@ss 密码\"<&>";
    GamesStore store(path);
    ASSERT_TRUE(store.Save(password, kGames, true));

    const std::string bytes = test::FileText(path);
    EXPECT_NE(bytes.find(WideToAnsi(L"<游戏列表 key=\"DPAPI:")), std::string::npos);
    EXPECT_EQ(bytes.find(WideToAnsi(EncodeText(password))), std::string::npos) << "not the old, readable form";
    EXPECT_EQ(bytes.find("p@ss"), std::string::npos);

    GamesStore reader(path);
    const GamesFile loaded = reader.Load();
    EXPECT_EQ(loaded.state, GamesFileState::Loaded);
    EXPECT_EQ(loaded.key, password);
    EXPECT_EQ(loaded.games, kGames);
    EXPECT_EQ(LoadGameKey(path), password);
}

TEST(GamesFile, OldFormIsReadAndRewrittenProtectedAtTheNextSave) {
    test::TempDir dir;
    const std::wstring path = dir / L"games.xml";
    test::TempDir::WriteFile(path, OldFormFile(L"oldpass旧"));
    EXPECT_EQ(LoadGameKey(path), L"oldpass旧");
    GamesStore store(path);
    const GamesFile loaded = store.Load();
    EXPECT_EQ(loaded.key, L"oldpass旧");
    EXPECT_EQ(loaded.games, (std::vector<GameEntry>{{L"传奇", L"C:\\传奇\\mir.exe"}}));

    ASSERT_TRUE(store.Save(loaded.key, loaded.games, false)) << "a readable file is rewritten without a change";
    EXPECT_EQ(test::FileText(path).find(WideToAnsi(EncodeText(L"oldpass旧"))), std::string::npos);
    EXPECT_NE(test::FileText(path).find("DPAPI:"), std::string::npos);
    EXPECT_EQ(LoadGameKey(path), L"oldpass旧");
}

TEST(GamesFile, UnreadableFileIsKeptUntilTheUserChangesSomething) {
    test::TempDir dir;
    const std::wstring path = dir / L"games.xml";
    const std::string damaged = OldFormFile(L"x").substr(0, 90);
    test::TempDir::WriteFile(path, damaged);
    EXPECT_EQ(LoadGameKey(path), L"");
    GamesStore store(path);
    const GamesFile loaded = store.Load();
    EXPECT_EQ(loaded.state, GamesFileState::Unreadable);
    EXPECT_TRUE(loaded.key.empty());
    EXPECT_TRUE(loaded.games.empty());

    EXPECT_FALSE(store.Save(L"", {}, false));
    EXPECT_EQ(test::FileText(path), damaged);
    ASSERT_TRUE(store.Save(L"新", kGames, true));
    EXPECT_EQ(GamesStore(path).Load().games, kGames);
}

TEST(GamesFile, PasswordThatCannotBeOpenedIsKeptLikeADamagedFile) {
    test::TempDir dir;
    const std::wstring path = dir / L"games.xml";
    test::TempDir::WriteFile(path,
                             WideToAnsi(L"<游戏列表 key=\"DPAPI:AAECAwQF\"><游戏><game>甲</game></游戏></游戏列表>"));
    EXPECT_EQ(LoadGameKey(path), L"");
    GamesStore store(path);
    const GamesFile loaded = store.Load();
    EXPECT_EQ(loaded.state, GamesFileState::Loaded);
    EXPECT_TRUE(loaded.key.empty());
    EXPECT_EQ(loaded.games.size(), 1u);
    const std::string before = test::FileText(path);
    EXPECT_FALSE(store.Save(loaded.key, loaded.games, false));
    EXPECT_EQ(test::FileText(path), before);
}

TEST(GamesFile, MissingFileMeansNoPasswordAndNoGames) {
    test::TempDir dir;
    EXPECT_EQ(LoadGameKey(dir / L"games.xml"), L"");
    GamesStore store(dir / L"games.xml");
    const GamesFile loaded = store.Load();
    EXPECT_EQ(loaded.state, GamesFileState::Missing);
    EXPECT_TRUE(loaded.games.empty());
    ASSERT_TRUE(store.Save(L"", {}, false)) << "a cancelled add still writes a file that loaded";
    EXPECT_NE(test::FileText(dir / L"games.xml").find(WideToAnsi(L"<游戏列表 key=\"\">")), std::string::npos);
}

TEST(GameKey, FormsOfTheStoredKey) {
    EXPECT_EQ(ProtectGameKey(L""), L"");
    EXPECT_EQ(UnprotectGameKey(L""), L"");
    const std::optional<std::wstring> stored = ProtectGameKey(L"abc");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(IsProtectedGameKey(*stored));
    EXPECT_EQ(UnprotectGameKey(*stored), L"abc");
    EXPECT_EQ(UnprotectGameKey(L"YWJj"), L"abc") << "the old Base64 form";
    EXPECT_FALSE(UnprotectGameKey(L"DPAPI:").has_value());
    EXPECT_FALSE(UnprotectGameKey(stored->substr(0, stored->size() - 8)).has_value());
}

} // namespace
} // namespace tarvik::personal
