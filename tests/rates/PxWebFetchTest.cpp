// The PxWeb requests' failures that need no server: what is not set is named by its key, and a
// refused transfer carries the refresh's prefix and the URL. (The local HTTPS test server answers
// GET only, so the POST is not run against it.)
#include "TempDir.h"
#include "rates/PxWeb.h"
#include "rates/PxWebFetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

TEST(PxWebFetch, WhatIsNotSetIsNamedByItsKeyAndNothingIsFetched) {
    test::TempDir dir;
    PxWebSettings table = defaultPxWebSettings(SursSection);
    table.table.clear();
    const PxFetch meta = fetchPxMetadata(table, {}, dir.path(), {});
    ASSERT_TRUE(meta.failure);
    EXPECT_EQ(*meta.failure, "Napaka pri osveževanju obrestnih mer: tabela PxWeb ni nastavljena (Tabela v razdelku [SURS] datoteke obresti.ini)");
    table = defaultPxWebSettings(BsiSection);
    table.apiBase.clear();
    table.table = "T.px";
    EXPECT_THAT(*fetchPxData(table, "{}", {}, dir.path(), {}).failure, HasSubstr("(ApiBase v razdelku [BSI] datoteke obresti.ini)"));
    table.apiBase = "https://localhost.invalid/";
    EXPECT_EQ(*fetchPxData(table, "", {}, dir.path(), {}).failure, "Napaka pri osveževanju obrestnih mer: poizvedba PxWeb je prazna");
}

TEST(PxWebFetch, ARefusedTransferCarriesThePrefixAndTheUrlAndLeavesNoFile) {
    test::TempDir dir;
    PxWebSettings table = defaultPxWebSettings(SursSection);
    table.apiBase = "http://127.0.0.1:9/api/v1/sl/Data/";  // not HTTPS: refused before any connection
    table.table = "T.px";
    for (const std::string& query : {std::string(), pxQuery({{"MESEC", {"2024M01"}}}, PxFormat::Csv)}) {
        const PxFetch got = query.empty() ? fetchPxMetadata(table, {}, dir.path(), {}) : fetchPxData(table, query, {}, dir.path(), {});
        ASSERT_TRUE(got.failure);
        EXPECT_THAT(*got.failure, StartsWith("Napaka pri osveževanju obrestnih mer: http://127.0.0.1:9/api/v1/sl/Data/T.px : "));
        EXPECT_TRUE(got.body.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

}  // namespace
