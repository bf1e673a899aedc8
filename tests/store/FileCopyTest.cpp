// Copying file lists between directories: in order, stopping at the first failure, never
// leaving half a file, and the staged install that replaces nothing unless every copy is made.
#include "TempDir.h"
#include "store/FileCopy.h"
#include "store/StoreError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace orv;
using namespace orv::store;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every name in dir but the lock file an install coordinates through.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "obresti.lck") r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

class CopyFiles : public ::testing::Test {
protected:
    fs::path src() const { return dir.path() / "src"; }
    fs::path dst() const { return dir.path() / "dst"; }
    void SetUp() override {
        fs::create_directories(src());
        fs::create_directories(dst());
    }
    test::TempDir dir;
};


TEST_F(CopyFiles, MovesWhatExistsSkipsWhatDoesNotAndReplacesAnyLetterCase) {
    write(src() / "a.dat", "new a");
    write(src() / "C.DAT", "new c");
    write(dst() / "A.dat", "old a");
    std::string error;
    std::vector<std::string> done;
    EXPECT_TRUE(CopyFileList(src(), dst(), true, error, {"a.dat", "b.dat", "c.dat"}, &done));
    EXPECT_EQ(error, "");
    EXPECT_EQ(done, (std::vector<std::string>{"a.dat", "c.dat"}));
    EXPECT_EQ(filesIn(src()), std::vector<std::string>{});
    EXPECT_EQ(filesIn(dst()), (std::vector<std::string>{"A.dat", "c.dat"}));  // the existing name is kept
    EXPECT_EQ(read(dst() / "A.dat"), "new a");
    EXPECT_EQ(read(dst() / "c.dat"), "new c");
}

TEST_F(CopyFiles, CopyingLeavesTheSources) {
    write(src() / "TOM.dat", "rates");
    std::string error;
    EXPECT_TRUE(CopyFileList(src(), dst(), false, error, std::vector<std::string>{"Robrest.dat", "TOM.dat", "Zobrest.dat"}));
    EXPECT_EQ(read(src() / "TOM.dat"), "rates");
    EXPECT_EQ(read(dst() / "TOM.dat"), "rates");
}

TEST_F(CopyFiles, StopsAtTheFirstFailureWithItsTextAndKeepsThatSource) {
    write(src() / "one.dat", "1");
    write(src() / "two.dat", "2");
    write(src() / "three.dat", "3");
    fs::create_directories(dst() / "two.dat");  // cannot be replaced by a file
    std::string error;
    EXPECT_FALSE(CopyFileList(src(), dst(), true, error, {"one.dat", "two.dat", "three.dat"}));
    EXPECT_EQ(error.rfind("Napaka : " + src().string() + "/two.dat : ", 0), 0u) << error;
    EXPECT_GT(error.size(), ("Napaka : " + src().string() + "/two.dat : ").size());  // the system's reason follows
    EXPECT_EQ(filesIn(src()), (std::vector<std::string>{"three.dat", "two.dat"}));
    EXPECT_EQ(read(dst() / "one.dat"), "1");
    EXPECT_FALSE(fs::exists(dst() / "three.dat"));
    // no temporary file is left behind
    EXPECT_EQ(filesIn(dst()), (std::vector<std::string>{"one.dat", "two.dat"}));
}

TEST_F(CopyFiles, AReaderOfTheReplacedFileKeepsTheWholeOldFile) {
    const std::string oldText(100000, 'o');
    write(dst() / "ZOBREST.dat", oldText);
    write(src() / "ZOBREST.dat", std::string(50000, 'n'));
    std::ifstream reader(dst() / "ZOBREST.dat", std::ios::binary);  // opened before the copy
    std::string error;
    ASSERT_TRUE(CopyFileList(src(), dst(), false, error, {"ZOBREST.dat"}));
    std::stringstream s;
    s << reader.rdbuf();
    EXPECT_EQ(s.str(), oldText);
    EXPECT_EQ(read(dst() / "ZOBREST.dat"), std::string(50000, 'n'));
}

TEST_F(CopyFiles, ADirectoryReachedTwoWaysIsNotEmptiedByAMove) {
    write(src() / "Izracuni.dat", "only copy");
    fs::create_directory_symlink(src(), dir.path() / "same");
    std::string error;
    EXPECT_TRUE(CopyFileList(src(), dir.path() / "same", true, error, std::vector<std::string>{"Izracuni.dat"}));
    EXPECT_EQ(read(src() / "Izracuni.dat"), "only copy");
}

TEST_F(CopyFiles, StopsAtTheFirstFailureWithTheSourceNamedInTheError) {
    write(src() / "1.txt", "ena");
    fs::create_directories(src() / "pod");
    write(src() / "pod" / "2.txt", "dva");  // its target directory does not exist
    write(src() / "3.txt", "tri");
    std::string error;
    EXPECT_FALSE(CopyFileList(src(), dst(), true, error, {"1.txt", "pod/2.txt", "3.txt"}));
    EXPECT_THAT(error, StartsWith("Napaka : " + (src() / "pod/2.txt").string() + " : "));
    EXPECT_EQ(read(dst() / "1.txt"), "ena");
    EXPECT_TRUE(fs::exists(src() / "pod" / "2.txt")) << "a source that failed stays";
    EXPECT_FALSE(fs::exists(dst() / "3.txt")) << "the loop stops";
    EXPECT_TRUE(fs::exists(src() / "3.txt"));
}

TEST_F(CopyFiles, AFailedStagingReplacesNothing) {
    write(src() / "1.dat", "nova 1");
    write(src() / "3.dat", "nova 3");
    fs::create_directories(src() / "pod");
    write(src() / "pod" / "4.dat", "nova 4");
    write(dst() / "1.dat", "stara 1");
    std::string error;
    EXPECT_FALSE(installFiles(src(), dst(), error, {"1.dat", "3.dat", "pod/4.dat"}));
    EXPECT_THAT(error, StartsWith("Napaka : "));
    EXPECT_THAT(filesIn(dst()), ::testing::ElementsAre("1.dat")) << "no file replaced, no temporary file left";
    EXPECT_EQ(read(dst() / "1.dat"), "stara 1");
}

TEST_F(CopyFiles, ARenameRefusedAfterTheSetIsCommittedIsCompletedLater) {
    write(src() / "1.dat", "nova 1");
    write(src() / "2.txt", "nova 2");
    write(src() / "3.txt", "nova 3");
    write(dst() / "1.dat", "stara 1");
    write(dst() / "2.txt" / "x", "a directory in the way of the second file");
    std::string error;
    EXPECT_FALSE(installFiles(src(), dst(), error, {"1.dat", "2.txt", "3.txt"}));
    EXPECT_THAT(error, StartsWith("Napaka : " + (dst() / "2.txt").string() + " : "));
    EXPECT_THAT(error, ::testing::EndsWith("Zamenjava datotek bo dokončana ob naslednjem zagonu programa ali osveževanju."));
    EXPECT_EQ(read(dst() / "1.dat"), "nova 1");
    EXPECT_TRUE(fs::exists(dst() / PendingInstallFileName)) << "the rest of the set is still to be put in place";

    // While the obstacle stays, the set cannot be completed and nothing is lost.
    EXPECT_THROW(finishPendingInstall(dst()), StoreError);
    EXPECT_TRUE(fs::exists(dst() / PendingInstallFileName));

    fs::remove_all(dst() / "2.txt");
    const PendingInstall r = finishPendingInstall(dst());
    EXPECT_EQ(r.outcome, PendingInstall::Outcome::Completed);
    EXPECT_TRUE(r.removed.empty());
    EXPECT_EQ(read(dst() / "2.txt"), "nova 2");
    EXPECT_EQ(read(dst() / "3.txt"), "nova 3");
    EXPECT_THAT(filesIn(dst()), ::testing::ElementsAre("1.dat", "2.txt", "3.txt"));
}

TEST_F(CopyFiles, AnEarlierInstallCutShortIsCompletedBeforeTheNextOne) {
    write(src() / "a.txt", "prva a");
    write(src() / "b.txt", "prva b");
    write(dst() / "b.txt" / "x", "in the way");
    std::string error;
    ASSERT_FALSE(installFiles(src(), dst(), error, {"a.txt", "b.txt"}));
    fs::remove_all(dst() / "b.txt");
    write(src() / "a.txt", "druga a");
    fs::remove(src() / "b.txt");
    ASSERT_TRUE(installFiles(src(), dst(), error, {"a.txt", "b.txt"})) << error;
    EXPECT_EQ(read(dst() / "a.txt"), "druga a");
    EXPECT_EQ(read(dst() / "b.txt"), "prva b") << "the earlier set was completed first";
    EXPECT_THAT(filesIn(dst()), ::testing::ElementsAre("a.txt", "b.txt"));
}

TEST_F(CopyFiles, FinishingLeavesADirectoryThatIsNotThereAlone) {
    EXPECT_EQ(finishPendingInstall(dir.path() / "ni").outcome, PendingInstall::Outcome::Nothing);
    EXPECT_FALSE(fs::exists(dir.path() / "ni"));
}

}  // namespace
