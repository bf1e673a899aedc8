// The PxWeb requests: against the local HTTPS test server (its test CA trusted), the metadata by
// GET and the data by a POSTed query, read as the client reads them; and the failures that need
// no server: what is not set is named by its key, a refused transfer carries the refresh's prefix
// and the URL.
#include "Peers.h"
#include "TempDir.h"
#include "rates/PxWeb.h"
#include "rates/PxWebFetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(PXWEB_TEST_DATA) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PxWebFetch, MetadataByGetAndDataByAPostedQueryFromAServer) {
    test::TempDir root, downloads;
    std::ofstream(root.path() / "TOM.px", std::ios::binary) << fixture("metapodatki.json");
    std::ofstream(root.path() / "TOM.px.post", std::ios::binary) << fixture("podatki-jsonstat.json");
    test::HttpsServer server(root.path());
    PxWebSettings table = defaultPxWebSettings(SursSection);
    table.apiBase = server.baseUrl();
    table.table = "TOM.px";
    DownloadSettings download;
    download.caFile = test::testCa() / "ca.pem";

    const PxFetch meta = fetchPxMetadata(table, download, downloads.path(), {});
    ASSERT_FALSE(meta.failure) << *meta.failure;
    const PxTableMeta parsed = parsePxMetadata(meta.body);
    const PxVariable& month = findVariable(parsed, "Mesec");
    ASSERT_FALSE(month.values.empty());

    const std::string query = pxQuery({{month.code, {month.values.front()}}}, PxFormat::JsonStat);
    const PxFetch data = fetchPxData(table, query, download, downloads.path(), {});
    ASSERT_FALSE(data.failure) << *data.failure;
    EXPECT_EQ(data.body, fixture("podatki-jsonstat.json"));
    EXPECT_NO_THROW(parsePxJsonStat(data.body));
    EXPECT_TRUE(std::filesystem::is_empty(downloads.path()));  // the files of the transfers are gone

    // what the server saw: a GET of the table, then the query POSTed as JSON
    const auto lines = server.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[0], StartsWith("GET /Downloads/UpdateObresti/Data/TOM.px 200"));
    EXPECT_THAT(lines[1], StartsWith("POST /Downloads/UpdateObresti/Data/TOM.px 200 type=application/json"));
    EXPECT_THAT(lines[1], HasSubstr(std::string("\"code\"")));
    EXPECT_THAT(lines[1], HasSubstr(month.values.front()));
}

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
