#include "korvena/platform/GettextMessages.h"
#include "korvena/platform/Messages.h"

#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korvena;

namespace {

struct Text {
    const char *context;
    const char *english;
};

// What a fresh program saw after InstallGettextMessages().
struct Outcome {
    bool installed = false;
    std::string messages, numeric, ctype;
    std::vector<std::string> texts; // Message(context, english, "7", "9") for each asked
};

std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Runs InstallGettextMessages() in a child whose whole environment is `environment` ("NAME=value"
// words), as a program starting under it would, and asks it for `texts`.
Outcome InstallInChild(const std::vector<std::string> &environment,
                       const std::vector<Text> &texts) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        clearenv();
        for (const std::string &variable : environment)
            putenv(const_cast<char *>(variable.c_str()));
        std::string out;
        out += InstallGettextMessages() ? "1" : "0";
        for (const int category : {LC_MESSAGES, LC_NUMERIC, LC_CTYPE})
            out.append(1, '\0').append(std::setlocale(category, nullptr));
        for (const Text &text : texts)
            out.append(1, '\0').append(Message(text.context, text.english, "7", "9"));
        const char *next = out.data();
        for (size_t left = out.size(); left > 0;) {
            const ssize_t written = write(pipe_ends[1], next, left);
            if (written <= 0)
                _exit(2);
            next += written;
            left -= static_cast<size_t>(written);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string in;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";

    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t end = in.find('\0', start);
        fields.push_back(in.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Outcome outcome;
    if (fields.size() != 4 + texts.size()) {
        ADD_FAILURE() << "the child answered " << fields.size() << " fields";
        return outcome;
    }
    outcome.installed = fields[0] == "1";
    outcome.messages = fields[1];
    outcome.numeric = fields[2];
    outcome.ctype = fields[3];
    outcome.texts.assign(fields.begin() + 4, fields.end());
    return outcome;
}

// Real messages of korvena_ja.ts: with placeholders, over lines, and one asked in a context
// where it has no translation.
const std::vector<Text> RealTexts = {
    {"Export", "the picture is %1 x %2 pixels: nothing to write"},
    {"System", "out of memory"},
    {"ScriptCommands", "out of memory"},
    {"Editor", "korvena: one script at a time; korvena-render renders several\n"},
    {"System", "No such file or directory"},
};
const std::vector<std::string> RealEnglish = {
    "the picture is 7 x 9 pixels: nothing to write",
    "out of memory",
    "out of memory",
    "korvena: one script at a time; korvena-render renders several\n",
    "No such file or directory",
};
const std::vector<std::string> RealJapanese = {
    "画像が 7 x 9 ピクセルのため、書き出すものがありません",
    "メモリが不足しています",
    "out of memory",
    "korvena: 一度に開けるスクリプトは1つです。複数の描画には korvena-render を使ってください\n",
    "ファイルまたはフォルダがありません",
};

struct Case {
    const char *environment;
    bool japanese;
};

// Japanese whenever the environment asks for it, as the Qt programs decide; English otherwise.
const Case Cases[] = {
    {"LANG=ja_JP.UTF-8", true},
    {"LANG=ja_JP.eucJP", true}, // still UTF-8 out
    {"LANG=ja", true},
    {"LC_MESSAGES=ja_JP.UTF-8", true},
    {"LANG=C LC_ALL=ja_JP.UTF-8", true},
    {"LANG=C.UTF-8 LANGUAGE=ja", true},
    {"LANG=en_US.UTF-8 LANGUAGE=ja", true},
    {"LANG=ja_JP.UTF-8 LANGUAGE=fr:ja", true},
    {"", false},
    {"LANG=C", false},
    {"LANG=POSIX", false},
    {"LANG=C.UTF-8", false},
    {"LANG=en_US.UTF-8", false},
    {"LANG=fr_FR.UTF-8", false},
    {"LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8", false},
    {"LANG=ja_JP.UTF-8 LC_MESSAGES=C", false},
    {"LANG=ja_JP.UTF-8 LC_MESSAGES=en_GB.UTF-8", false},
    {"LANG=C LANGUAGE=ja", false}, // LANGUAGE counts only outside the C locale
    {"LANG=ja_JP.UTF-8 LANGUAGE=en:ja", false},
    {"LANG=ja_JP.UTF-8 LANGUAGE=fr", false},
};

// `extra` joins every case's environment (LOCPATH, to hide generated locales).
void ExpectTheEnvironmentsLanguage(const std::vector<std::string> &extra) {
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.environment);
        std::vector<std::string> environment = Words(c.environment);
        environment.insert(environment.end(), extra.begin(), extra.end());
        const Outcome outcome = InstallInChild(environment, RealTexts);
        EXPECT_EQ(outcome.installed, c.japanese);
        EXPECT_EQ(outcome.texts, c.japanese ? RealJapanese : RealEnglish);
        // Numbers and characters keep the C locale's rules whatever the language.
        EXPECT_EQ(outcome.numeric, "C");
        EXPECT_EQ(outcome.ctype, "C");
    }
}

bool JapaneseLocaleGenerated() {
    const locale_t japanese = newlocale(LC_MESSAGES_MASK, "ja_JP.UTF-8", locale_t{});
    if (japanese == locale_t{})
        return false;
    freelocale(japanese);
    return true;
}

} // namespace

TEST(GettextMessages, SpeaksTheEnvironmentsLanguageWithTheJapaneseLocaleGenerated) {
    if (!JapaneseLocaleGenerated())
        GTEST_SKIP()
            << "ja_JP.UTF-8 is not generated here (scripts/test-japanese-locale makes it): "
               "only the run without it was checked";
    ExpectTheEnvironmentsLanguage({});
    // gettext went the usual way, through the user's own locale.
    EXPECT_EQ(InstallInChild({"LANG=ja_JP.UTF-8"}, {}).messages, "ja_JP.UTF-8");
}

// As on a machine where only C.UTF-8 was ever generated: LOCPATH names a folder with it alone.
TEST(GettextMessages, SpeaksTheEnvironmentsLanguageWithoutTheJapaneseLocale) {
    std::filesystem::path c_utf8;
    for (const char *candidate : {"/usr/lib/locale/C.utf8", "/usr/lib/locale/C.UTF-8"})
        if (std::filesystem::is_directory(candidate))
            c_utf8 = candidate;
    if (c_utf8.empty())
        GTEST_SKIP() << "no C.UTF-8 locale folder to stand alone";
    const TempFile locales("", "unused");
    std::filesystem::create_directory_symlink(c_utf8, locales.Dir() / c_utf8.filename());
    const std::string locpath = "LOCPATH=" + locales.Dir().string();
    ExpectTheEnvironmentsLanguage({locpath});
    EXPECT_EQ(InstallInChild({"LANG=ja_JP.UTF-8", locpath}, {}).messages, "C.UTF-8");
}

// The catalogue keeps what lrelease keeps of a translation, and nothing it leaves out.
TEST(GettextMessages, CataloguesHoldWhatQtWouldTranslate) {
    const std::vector<Text> texts = {
        {"File", "Open"},
        {"Folder", "Open"},
        {"Window", "Open"},
        {"File", "Line %1: \"%2\" is 100% read"},
        {"File", "Two lines,\nand a newline at the end\n"},
        {"File", "Unfinished, with a text"},
        {"File", "Unfinished, empty"},
        {"File", "Obsolete"},
        {"File", "Vanished"},
    };
    const std::vector<std::string> expected = {
        "ファイルを開く",
        "フォルダを開く",
        "Open",
        "7 行目: 「9」を 100% 読みました",
        "二行と、\n末尾の改行\n",
        "未完成の訳",
        "Unfinished, empty",
        "Obsolete",
        "Vanished",
    };
    const Outcome outcome =
        InstallInChild({"LANG=ja_JP.UTF-8", "KORVENA_LOCALEDIR=" KORVENA_TEST_LOCALEDIR}, texts);
    EXPECT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.texts, expected);
}

TEST(GettextMessages, FindsTheCataloguesBesideTheProgramOrInTheBuildTree) {
    const TempFile prefix("", "unused");
    const std::filesystem::path installed_program = prefix.Dir() / KORVENA_INSTALL_BINDIR / "prog";
    const std::filesystem::path installed_catalogues = prefix.Dir() / KORVENA_INSTALL_LOCALEDIR;
    const std::filesystem::path bare_program = prefix.Dir() / "elsewhere" / "bin" / "prog";
    std::filesystem::create_directories(installed_program.parent_path());
    std::filesystem::create_directories(installed_catalogues);

    const char *before = std::getenv("KORVENA_LOCALEDIR");
    const std::string saved = before != nullptr ? before : "";
    struct Where {
        const char *override_folder;
        std::filesystem::path program, folder;
    };
    const Where cases[] = {
        {nullptr, installed_program, installed_catalogues},
        {nullptr, bare_program, KORVENA_BUILD_LOCALEDIR},
        {nullptr, {}, KORVENA_BUILD_LOCALEDIR},
        {"/somewhere/locale", installed_program, "/somewhere/locale"},
        {"", installed_program, installed_catalogues},
    };
    for (const Where &where : cases) {
        SCOPED_TRACE(where.program.string());
        if (where.override_folder != nullptr)
            setenv("KORVENA_LOCALEDIR", where.override_folder, 1);
        else
            unsetenv("KORVENA_LOCALEDIR");
        EXPECT_EQ(MessageCatalogFolder(where.program).lexically_normal(),
                  where.folder.lexically_normal());
    }
    if (before != nullptr)
        setenv("KORVENA_LOCALEDIR", saved.c_str(), 1);
    else
        unsetenv("KORVENA_LOCALEDIR");
}
