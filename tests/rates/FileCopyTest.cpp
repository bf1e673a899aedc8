// Copying file lists: in order, stopping at the first failure, never leaving half a file.
#include "Peers.h"
#include "rates/FileCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orv;
using namespace orv::rates;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty source and target directory, side by side in one temporary
// directory.
class Copy : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(src());
        fs::create_directories(dst());
    }
    fs::path src() const { return dir / "izvor"; }
    fs::path dst() const { return dir / "cilj"; }
    test::TempDir dir;
};

// Lists one level, subdirectories and hidden names included, in whatever order the file system
// gives. With several entries the result needs a comparison that ignores order.
std::vector<std::string> names(const fs::path& d) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(d)) r.push_back(e.path().filename().string());
    return r;
}

TEST_F(Copy, CopiesInOrderSkipsMissingSourcesAndMovesWhenAsked) {
    test::writeBytes(src() / "a.dat", "nova A");
    test::writeBytes(src() / "c.txt", "nova C");
    test::writeBytes(dst() / "A.DAT", "stara A");  // another letter case on disk keeps its name
    std::string error;
    // The third argument, true, asks for the sources to be deleted after copying. "b.idx" was
    // never written, and a missing source is passed over without failing the call or filling
    // error.
    ASSERT_TRUE(CopyFileList(src(), dst(), true, error, {"a.dat", "b.idx", "c.txt"}));
    EXPECT_EQ(error, "");
    // "a.dat" went into the existing "A.DAT"; a second file differing only in letter case would
    // show up here.
    EXPECT_THAT(names(dst()), ::testing::UnorderedElementsAre("A.DAT", "c.txt"));
    EXPECT_EQ(test::readBytes(dst() / "A.DAT"), "nova A");
    EXPECT_EQ(test::readBytes(dst() / "c.txt"), "nova C");
    EXPECT_TRUE(names(src()).empty()) << "moved sources are deleted";
}

TEST_F(Copy, StopsAtTheFirstFailureWithTheSourceNamedInTheError) {
    test::writeBytes(src() / "1.txt", "ena");
    fs::create_directories(src() / "pod");
    test::writeBytes(src() / "pod" / "2.txt", "dva");  // its target directory does not exist
    test::writeBytes(src() / "3.txt", "tri");
    std::string error;
    EXPECT_FALSE(CopyFileList(src(), dst(), true, error, {"1.txt", "pod/2.txt", "3.txt"}));
    EXPECT_THAT(error, StartsWith("Napaka : " + (src() / "pod/2.txt").string() + " : "));
    // What was copied before the failure stays: this list isn't undone as a whole, unlike with
    // installFiles below.
    EXPECT_EQ(test::readBytes(dst() / "1.txt"), "ena");
    EXPECT_TRUE(fs::exists(src() / "pod" / "2.txt")) << "a source that failed stays";
    EXPECT_FALSE(fs::exists(dst() / "3.txt")) << "the loop stops";
    EXPECT_TRUE(fs::exists(src() / "3.txt"));
}

// The first two files could be copied and the third has no target directory. Since 1.dat must keep
// its old content, replacing may begin only once the whole list is staged.
TEST_F(Copy, AFailedStagingReplacesNothing) {
    test::writeBytes(src() / "1.dat", "nova 1");
    test::writeBytes(src() / "3.dat", "nova 3");
    fs::create_directories(src() / "pod");
    test::writeBytes(src() / "pod" / "4.dat", "nova 4");
    test::writeBytes(dst() / "1.dat", "stara 1");
    std::string error;
    EXPECT_FALSE(installFiles(src(), dst(), error, {"1.dat", "3.dat", "pod/4.dat"}));
    EXPECT_THAT(error, StartsWith("Napaka : "));
    EXPECT_THAT(names(dst()), ::testing::ElementsAre("1.dat")) << "no file replaced, no temporary file left";
    EXPECT_EQ(test::readBytes(dst() / "1.dat"), "stara 1");
}

}  // namespace
