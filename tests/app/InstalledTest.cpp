// Where an installed program keeps its files: the share folder under its prefix for what it
// reads, the user's XDG folders for what it writes; and its first start on an account.
#include "AppFixture.h"

#include "app/BackupActions.h"
#include "platform/Locations.h"
#include "records/ProgramFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using namespace orv;
using namespace orv::app;
using namespace orv::apptest;

namespace {

// An ofstream does not make missing folders, so the parents are created first. The one byte
// written gives the file a size, but the cases depend only on its being there.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// A prefix as the package lays it out: <root>/usr/bin and <root>/usr/share/orvena-rudivud.
void layOutPrefix(const fs::path& root) {
    // fs::copy makes only the last folder of its target, so share has to exist before the data is
    // copied. As orvena-rudivud does not exist yet, it becomes the copy itself, and the contents
    // of the data directory land directly in it.
    fs::create_directories(root / "usr" / "share");
    fs::create_directories(root / "usr" / "bin");
    fs::copy(OBRESTI_DATA_DIR, root / "usr" / "share" / "orvena-rudivud", fs::copy_options::recursive);
}

// One layout of folders and variables with the places expected from it. An empty dataDir means
// that no data is found, and an empty env means that not even HOME is set.
struct LocateCase {
    const char* name;
    bool installed;
    const char* programDir;
    std::map<std::string, std::string> env;  // "@" stands for the case's folder
    std::vector<std::string> files;          // made before locating, under the case's folder
    const char* dataDir;
    const char* workDir;
    const char* sharedBase;
    const char* settingsDir;
    const char* helpDir;
};

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsWhatItReadsAndWhereItWrites) {
    const LocateCase& c = GetParam();
    test::TempDir dir;
    // Replaces each "@", so a list such as "@/etc-a:@/etc-b" gets the case's folder in both
    // entries. An empty string stays an empty path, which is what dataDir expects when there is no
    // data.
    auto at = [&](std::string s) {
        if (s.empty()) return fs::path();
        for (auto pos = s.find('@'); pos != std::string::npos; pos = s.find('@')) s.replace(pos, 1, dir.path().string());
        return fs::path(s);
    };
    for (const std::string& f : c.files) touch(at(f));
    // Answers from the case's map alone, so the HOME or XDG variables of whoever runs the tests
    // cannot change a result. A name the case leaves out counts as unset, and a value without "@",
    // such as "relative/data", passes through unchanged.
    const platform::EnvironmentLookup env = [&](const char* name) -> std::optional<std::string> {
        const auto it = c.env.find(name);
        if (it == c.env.end()) return std::nullopt;
        return at(it->second).string();
    };
    const fs::path programDir = at(c.programDir);
    // The last argument is the source tree's data folder. It is passed in every case but exists
    // only where the case lists a file under it; SourceBuildWithoutData shows that a missing one
    // is not returned.
    const platform::Locations l = platform::locate(programDir, dir.path() / "station", env, at("@/src/data"));
    EXPECT_EQ(l.installed, c.installed);
    EXPECT_EQ(l.dataDir, at(c.dataDir));
    EXPECT_EQ(l.workDir, at(c.workDir));
    EXPECT_EQ(l.sharedBase, at(c.sharedBase));
    EXPECT_EQ(l.sharedDir(), at(c.sharedBase) / "Skupna");
    // The expected path does not require the file to exist: in InstalledWithDefaults there is no
    // obresti.ini anywhere, and the answer is still the one in the user's own configuration
    // folder.
    EXPECT_EQ(l.settingsFile(), at(c.settingsDir) / "obresti.ini");
    EXPECT_EQ(l.helpDir, at(c.helpDir));
}

// The file that makes usr/bin count as an installation. BinWithoutShareIsASourceBuild has the same
// share folder with only a readme in it, and is located as a source build.
const std::string installedData = "@/usr/share/orvena-rudivud/rates/ZOBREST.csv";

// The last argument turns each case's name into the suffix of its test name, so the names must
// differ from each other and hold only characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Places, Locate,
    ::testing::Values(
        // run.sh's program/ with data/ linked beside it: everything beside the program, the working
        // database under the current directory
        LocateCase{"SourceBuildWithDataBeside", false, "@/program", {{"HOME", "@/home"}}, {"@/program/data/rates/ZOBREST.csv"},
                   "@/program/data", "@/station/Database/Delovna", "@/program/Database", "@/program", "@/program/Help"},
        // build/bin started straight from a checkout: the source tree's data
        LocateCase{"SourceBuildFallsBackOnTheSourceTree", false, "@/program", {}, {"@/src/data/rates/ZOBREST.csv"},
                   "@/src/data", "@/station/Database/Delovna", "@/program/Database", "@/program", "@/program/Help"},
        LocateCase{"SourceBuildWithoutData", false, "@/program", {}, {}, "", "@/station/Database/Delovna", "@/program/Database", "@/program", "@/program/Help"},
        // a bin/ folder is not an installation unless its share folder holds the data
        LocateCase{"BinWithoutShareIsASourceBuild", false, "@/usr/bin", {{"HOME", "@/home"}}, {"@/usr/share/orvena-rudivud/readme"},
                   "", "@/station/Database/Delovna", "@/usr/bin/Database", "@/usr/bin", "@/usr/bin/Help"},
        LocateCase{"InstalledWithXdgDataHome", true, "@/usr/bin", {{"HOME", "@/home"}, {"XDG_DATA_HOME", "@/xdg-data"}}, {installedData},
                   "@/usr/share/orvena-rudivud", "@/xdg-data/orvena-rudivud/Database/Delovna", "@/xdg-data/orvena-rudivud/Database",
                   "@/home/.config/orvena-rudivud", "@/usr/share/orvena-rudivud/Help"},
        // unset or relative XDG variables mean the defaults under HOME
        LocateCase{"InstalledWithDefaults", true, "@/usr/bin", {{"HOME", "@/home"}, {"XDG_DATA_HOME", "relative/data"}}, {installedData},
                   "@/usr/share/orvena-rudivud", "@/home/.local/share/orvena-rudivud/Database/Delovna",
                   "@/home/.local/share/orvena-rudivud/Database", "@/home/.config/orvena-rudivud", "@/usr/share/orvena-rudivud/Help"},
        // obresti.ini: the user's own first, then the machine's in XDG_CONFIG_DIRS order
        LocateCase{"InstalledReadsTheMachinesSettings", true, "@/usr/bin",
                   {{"HOME", "@/home"}, {"XDG_CONFIG_DIRS", "@/etc-a:@/etc-b"}}, {installedData, "@/etc-b/orvena-rudivud/obresti.ini"},
                   "@/usr/share/orvena-rudivud", "@/home/.local/share/orvena-rudivud/Database/Delovna",
                   "@/home/.local/share/orvena-rudivud/Database", "@/etc-b/orvena-rudivud", "@/usr/share/orvena-rudivud/Help"},
        LocateCase{"InstalledPrefersTheUsersSettings", true, "@/usr/bin",
                   {{"HOME", "@/home"}, {"XDG_CONFIG_HOME", "@/cfg"}, {"XDG_CONFIG_DIRS", "@/etc-b"}},
                   {installedData, "@/etc-b/orvena-rudivud/obresti.ini", "@/cfg/orvena-rudivud/obresti.ini"},
                   "@/usr/share/orvena-rudivud", "@/home/.local/share/orvena-rudivud/Database/Delovna",
                   "@/home/.local/share/orvena-rudivud/Database", "@/cfg/orvena-rudivud", "@/usr/share/orvena-rudivud/Help"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The process environment of an installed program's user, put back at the end.
class InstalledHome {
public:
    // All four variables are set, so that none of the tester's own values directs the program
    // elsewhere. Nothing creates no-etc, so no obresti.ini of the machine can be picked up.
    explicit InstalledHome(const fs::path& home) {
        set("HOME", home);
        set("XDG_DATA_HOME", home / ".local" / "share");
        set("XDG_CONFIG_HOME", home / ".config");
        set("XDG_CONFIG_DIRS", home / "no-etc");
    }
    // A variable that was not set before is removed again rather than left empty, since code that
    // looks it up can tell the two apart.
    ~InstalledHome() {
        for (const auto& [name, value] : saved_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
    }
    // A copy would put the old values back when it is destroyed, while the program under test may
    // still depend on the new ones.
    InstalledHome(const InstalledHome&) = delete;
    InstalledHome& operator=(const InstalledHome&) = delete;

private:
    void set(const std::string& name, const fs::path& value) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // No value means that the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every file under a folder with its size and time, to see that nothing was written there.
std::set<std::string> snapshot(const fs::path& dir) {
    // A set, because the order in which a directory is listed is unspecified and two snapshots
    // must compare equal regardless of it.
    std::set<std::string> out;
    // Folders are recorded too, as "d" with their modification time, so a file that was made and
    // removed again can still show up through its folder.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.insert(e.path().string() + " " + (e.is_regular_file() ? std::to_string(e.file_size()) : "d") + " " +
                   std::to_string(e.last_write_time().time_since_epoch().count()));
    return out;
}

// Answers for MrezniDir alone; every other name reads as not set. Started keeps only a pointer to
// it, so it has to be declared before the Started that uses it and so outlive it.
class OneValueSettings final : public SettingsStore {
public:
    explicit OneValueSettings(QString mrezniDir) : value_(std::move(mrezniDir)) {}
    std::optional<QString> read(const QString& name) const override {
        if (name == QLatin1String(MrezniDirKey)) return value_;
        return std::nullopt;
    }

private:
    QString value_;
};

// The order of the members matters: home is derived from root, and env needs home. Destruction
// runs the other way, so the environment is put back before root goes. The home folder itself is
// not created here, which leaves that to the first start.
struct InstalledProgram {
    test::TempDir root;
    fs::path home = root.path() / "home";
    fs::path userDir = home / ".local" / "share" / "orvena-rudivud";
    InstalledHome env{home};
    InstalledProgram() {
        layOutPrefix(root.path());
        fs::create_directories(root.path() / "station");
    }
    AppEnvironment environment() const { return {root.path() / "usr" / "bin", root.path() / "station", {}}; }
};

}  // namespace

// Starts the program twice on one account: the first start fills the databases and reports it in
// one message, the second finds them and says nothing.
TEST(InstalledProgram, FirstStartMakesBothDatabasesInTheUsersFolderAndWritesNothingUnderThePrefix) {
    InstalledProgram p;
    // Taken after the prefix is laid out and before the first start, so the comparison at the end
    // covers both starts.
    const auto before = snapshot(p.root.path() / "usr");
    {
        // The inner block destroys the first window before the second start opens the same
        // databases.
        Started s;
        MainWindow& form = s.start(p.environment());
        AppContext& ctx = form.context();
        ASSERT_FALSE(ctx.state.startFailed) << s.messages.texts().join(" | ").toStdString();
        EXPECT_EQ(ctx.state.workDir, p.userDir / "Database" / "Delovna");
        EXPECT_EQ(ctx.state.sharedDir, p.userDir / "Database" / "Skupna");
        EXPECT_EQ(backupFolder(ctx.state), p.userDir / "Database" / "Varnostne Kopije");
        // init's lines, once
        ASSERT_EQ(s.messages.messages.size(), 1u) << s.messages.texts().join(" | ").toStdString();
        // The message separates its lines with a carriage return, not a line feed.
        const QStringList lines = s.messages.texts()[0].split(QLatin1Char('\r'));
        EXPECT_EQ(lines[0], QStringLiteral("Program je pripravil podatke za prvo uporabo."));
        EXPECT_TRUE(lines.contains(QString::fromStdString("Delovna baza: " + (p.userDir / "Database" / "Delovna").string())));
        EXPECT_TRUE(lines.contains(QString::fromStdString("Skupna baza:  " + (p.userDir / "Database" / "Skupna").string())));
        EXPECT_TRUE(lines.filter(QStringLiteral("Napolnjeno: ZOBREST")).size() == 1) << lines.join(" | ").toStdString();
        EXPECT_TRUE(fs::exists(records::reportProjectPath(p.userDir)));
        EXPECT_TRUE(fs::is_directory(p.userDir / "Izpisi" / "Eposta"));
        EXPECT_TRUE(ctx.db.isOpen("TOM"));
        EXPECT_FALSE(ctx.db.find("ZOBREST")->isEmpty());
    }
    {
        Started again;
        again.start(p.environment());
        EXPECT_FALSE(again.form->context().state.startFailed);
        EXPECT_TRUE(again.messages.messages.empty()) << again.messages.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(snapshot(p.root.path() / "usr"), before);
    // The current directory is where a source build would put Database/Delovna; an installed
    // program must leave it alone.
    EXPECT_FALSE(fs::exists(p.root.path() / "station" / "Database"));
}

TEST(InstalledProgram, FirstStartFillsAnEmptySharedFolderTheSettingNamesAndRefusesAMissingOne) {
    InstalledProgram p;
    // an office's new network folder: it exists and is empty
    const fs::path office = p.root.path() / "omrezje";
    fs::create_directories(office);
    {
        // The setting names the base folder, not the table folder: the tables are expected one
        // level down, in Skupna.
        OneValueSettings settings(QString::fromStdString(office.string()));
        Started s;
        s.settings = &settings;
        s.start(p.environment());
        ASSERT_FALSE(s.form->context().state.startFailed) << s.messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(fs::exists(office / "Skupna" / "ZOBREST.dat"));
        EXPECT_FALSE(fs::exists(p.userDir / "Database" / "Skupna"));
    }
    // a share that is not mounted on a new workstation's account: start-up says so and makes nothing
    InstalledProgram q;
    OneValueSettings settings(QString::fromStdString((q.root.path() / "ni-priklopljeno").string()));
    Started s;
    s.settings = &settings;
    // The variables of q now lie over those of p. As q is destroyed first, it puts back p's
    // values, and p then puts back the original ones.
    s.start(q.environment());
    EXPECT_TRUE(s.form->context().state.startFailed);
    ASSERT_EQ(s.messages.messages.size(), 1u);
    // The message shows the folder with a slash at its end, although the setting was given without
    // one.
    EXPECT_EQ(s.messages.texts()[0].toStdString(), "Database Error :Mape " + (q.root.path() / "ni-priklopljeno").string() +
                                                       "/ (nastavitev MrezniDir) ni. Priključite omrežno mapo ali popravite nastavitev.");
    // An empty folder that exists is filled, as the first half shows. If the refusal created this
    // one, the next start would take it for the office's share.
    EXPECT_FALSE(fs::exists(q.root.path() / "ni-priklopljeno"));
    EXPECT_FALSE(fs::exists(q.userDir / "Database" / "Delovna" / "Config.dat"));
}
