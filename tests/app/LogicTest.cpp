// The logic of the shell that needs no window: the program directory,
// the error texts, the debug table model.
#include "AppFixture.h"

#include "app/DebugTableModel.h"
#include "app/Startup.h"
#include "platform/ProgramDir.h"
#include "store/StoreError.h"

#include <QAbstractItemModelTester>
#include <QDate>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

struct ProgramDirCase {
    const char* argv0;
    const char* path;
    const char* expected;  // relative to the test directory
};

class ProgramDirOf : public ::testing::TestWithParam<ProgramDirCase> {};

TEST_P(ProgramDirOf, IsTheDirectoryTheProgramWasStartedFromEvenThroughALink) {
    test::TempDir dir;
    write(dir.path() / "build" / "bin" / "obresti", "#!/bin/sh\n");
    fs::permissions(dir.path() / "build" / "bin" / "obresti", fs::perms::owner_all);
    fs::create_directories(dir.path() / "program");
    fs::create_symlink(dir.path() / "build" / "bin" / "obresti", dir.path() / "program" / "obresti");
    const ProgramDirCase& c = GetParam();
    std::string path = c.path;
    for (auto pos = path.find("@"); pos != std::string::npos; pos = path.find("@")) path.replace(pos, 1, dir.path().string());
    std::string argv0 = c.argv0;
    if (argv0.front() == '@') argv0.replace(0, 1, dir.path().string());
    EXPECT_EQ(platform::resolveProgramDir(argv0, path, dir.path() / "program"), dir.path() / c.expected);
}

INSTANTIATE_TEST_SUITE_P(Starts, ProgramDirOf,
                         ::testing::Values(ProgramDirCase{"./obresti", "", "program"}, ProgramDirCase{"@/program/obresti", "", "program"},
                                           ProgramDirCase{"../build/bin/obresti", "", "build/bin"},
                                           ProgramDirCase{"obresti", "/nonexistent:@/program", "program"},
                                           ProgramDirCase{"../program/./obresti", "", "program"}));

struct EngineErrorCase {
    std::function<void()> raise;
    const char* text;
};

class SemaphoreReleaseError : public ::testing::TestWithParam<EngineErrorCase> {};

TEST_P(SemaphoreReleaseError, NamesTheTableTheEngineCodeOrNothing) {
    try {
        GetParam().raise();
        FAIL();
    } catch (...) {
        EXPECT_EQ(semaphoreReleaseErrorText(std::current_exception()).toStdString(), GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SemaphoreReleaseError,
    ::testing::Values(EngineErrorCase{[] { throw store::StoreError(store::ErrorCode::AccessDenied, "x", "Semafor"); }, "Ne morem odpreti tabelo Semafor.dat"},
                      EngineErrorCase{[] { throw store::StoreError(store::ErrorCode::Corrupt, "x"); }, "Unknown or unexpected database engine error 8965"},
                      EngineErrorCase{[] { throw std::runtime_error("x"); }, "Unknown or unexpected error has occurred"}));

TEST(StartupError, ADatabaseErrorNamingASharedTableGetsTheIndexesCreatedAgain) {
    Installation inst;
    execOn(inst.sharedDir() / "ZOBREST.dat", "DROP INDEX OdDat");
    AppState state;
    state.sharedDir = inst.sharedDir();
    const auto error = std::make_exception_ptr(store::StoreError(store::ErrorCode::KeyViolation, "Podvojena vrednost", "ZOBREST"));
    EXPECT_EQ(startupErrorText(error), QStringLiteral("Database Error :Podvojena vrednost"));
    EXPECT_FALSE(indexExists(inst.sharedDir() / "ZOBREST.dat", "OdDat")) << "composing the text changes nothing";
    recreateSharedIndexesAfter(error, state);
    EXPECT_TRUE(indexExists(inst.sharedDir() / "ZOBREST.dat", "OdDat"));
    // a working table's error leaves the shared indexes alone
    execOn(inst.sharedDir() / "ZOBREST.dat", "DROP INDEX OdDat");
    recreateSharedIndexesAfter(std::make_exception_ptr(store::StoreError(store::ErrorCode::General, "x", "Pripisi")), state);
    EXPECT_FALSE(indexExists(inst.sharedDir() / "ZOBREST.dat", "OdDat"));
}

TEST(DebugTable, ModelShowsColumnsAndRowsOfTheFeed) {
    ensureApp();
    DebugTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTable({{"ODDAT", "STOPNJA", "Ind"},
                    {{QDate(2007, 1, 1), 11.5, QStringLiteral("ZOB")}, {QDate(2007, 7, 1), 12.07, QVariant()}},
                    QStringLiteral("q")});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("STOPNJA"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("01.01.2007"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("12,0700"));
    EXPECT_FALSE(model.index(1, 2).data().isValid());
    model.setTable({});
    EXPECT_EQ(model.rowCount(), 0);
}
