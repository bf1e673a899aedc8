#include "store/PageSalvage.h"

#include "core/Text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <unordered_set>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

constexpr unsigned char TableLeaf = 0x0D, TableInterior = 0x05;

// SQLite's variable-length integer at data[at]; false when it runs past `end`.
bool readVarint(const unsigned char* data, size_t& at, size_t end, std::int64_t& out) {
    std::uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const unsigned char c = data[at++];
        if (i == 8) {
            out = static_cast<std::int64_t>((v << 8) | c);
            return true;
        }
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80)) {
            out = static_cast<std::int64_t>(v);
            return true;
        }
    }
    return false;
}

class Pages {
public:
    Pages(const std::vector<unsigned char>& bytes, std::uint32_t pageSize, std::uint32_t usable)
        : b_(bytes), ps_(pageSize), usable_(usable), count_(static_cast<std::uint32_t>((bytes.size() + pageSize - 1) / pageSize)) {}

    std::uint32_t count() const { return count_; }
    std::uint32_t usable() const { return usable_; }
    bool exists(std::uint32_t p) const { return p >= 1 && p <= count_; }
    // Offset of the page's b-tree header (the first page carries the file header before it).
    size_t headerAt(std::uint32_t p) const { return base(p) + (p == 1 ? 100 : 0); }
    size_t base(std::uint32_t p) const { return static_cast<size_t>(p - 1) * ps_; }
    bool has(size_t at, size_t n) const { return at + n <= b_.size(); }
    int byte(size_t at) const { return has(at, 1) ? b_[at] : -1; }
    std::uint32_t be16(size_t at) const { return has(at, 2) ? static_cast<std::uint32_t>(b_[at] << 8 | b_[at + 1]) : 0; }
    std::uint32_t be32(size_t at) const {
        return has(at, 4) ? (std::uint32_t{b_[at]} << 24 | std::uint32_t{b_[at + 1]} << 16 | std::uint32_t{b_[at + 2]} << 8 | b_[at + 3]) : 0;
    }
    int type(std::uint32_t p) const { return exists(p) ? byte(headerAt(p)) : -1; }

    bool varint(size_t& at, size_t end, std::int64_t& out) const { return readVarint(b_.data(), at, std::min(end, b_.size()), out); }

    // The payload of one cell of a table leaf, overflow pages followed; false when any of it
    // lies outside the page or the file.
    bool leafCell(std::uint32_t p, size_t cellOffset, std::int64_t& rowId, std::vector<unsigned char>& payload, size_t* cellEnd = nullptr) const {
        const size_t pageEnd = base(p) + usable_;
        size_t at = base(p) + cellOffset;
        std::int64_t size = 0;
        if (!varint(at, pageEnd, size) || !varint(at, pageEnd, rowId) || size < 0 || size > (1 << 30)) return false;
        const std::uint64_t total = static_cast<std::uint64_t>(size);
        const std::uint64_t x = usable_ - 35;
        std::uint64_t local = total;
        if (total > x) {
            const std::uint64_t m = (static_cast<std::uint64_t>(usable_ - 12) * 32 / 255) - 23;
            const std::uint64_t k = m + (total - m) % (usable_ - 4);
            local = k <= x ? k : m;
        }
        if (at + local > pageEnd || !has(at, local)) return false;
        payload.assign(b_.begin() + static_cast<std::ptrdiff_t>(at), b_.begin() + static_cast<std::ptrdiff_t>(at + local));
        if (cellEnd) *cellEnd = at + local + (local == total ? 0 : 4);
        if (local == total) return true;
        if (!has(at + local, 4) || at + local + 4 > pageEnd) return false;
        std::uint32_t next = be32(at + local);
        std::unordered_set<std::uint32_t> seen;
        while (payload.size() < total) {
            if (!exists(next) || !seen.insert(next).second) return false;
            const size_t ob = base(next);
            const size_t n = std::min<size_t>(usable_ - 4, total - payload.size());
            if (!has(ob + 4, n)) return false;
            payload.insert(payload.end(), b_.begin() + static_cast<std::ptrdiff_t>(ob + 4), b_.begin() + static_cast<std::ptrdiff_t>(ob + 4 + n));
            next = be32(ob);
        }
        return true;
    }

    // Every cell of a table leaf page, each decoded into a record (cells that do not decode
    // exactly are passed over).
    std::vector<SalvagedRecord> leafRecords(std::uint32_t p) const {
        std::vector<SalvagedRecord> out;
        if (type(p) != TableLeaf) return out;
        const size_t h = headerAt(p);
        const std::uint32_t cells = be16(h + 3);
        const size_t firstCell = (h - base(p)) + 8 + 2 * static_cast<size_t>(cells);
        if (firstCell > usable_) return out;
        // Every byte of a sound page is accounted for: cells, free blocks, fragments and the gap
        // before the cell area. A cell that does not decode, or bytes that go to nothing or to
        // two things, say the page was written over; its records may carry altered values.
        bool clean = true;
        std::vector<std::pair<size_t, size_t>> used;  // [from, to) within the page
        for (std::uint32_t i = 0; i < cells; ++i) {
            const std::uint32_t off = be16(h + 8 + 2 * i);
            if (off < firstCell || off >= usable_) {
                clean = false;
                continue;
            }
            SalvagedRecord r;
            std::vector<unsigned char> payload;
            size_t cellEnd = 0;
            if (!leafCell(p, off, r.rowId, payload, &cellEnd) || !decodeRecord(payload, r.values)) {
                clean = false;
                continue;
            }
            used.emplace_back(off, cellEnd - base(p));
            out.push_back(std::move(r));
        }
        std::uint32_t contentStart = be16(h + 5);
        if (contentStart == 0) contentStart = 65536;
        size_t accounted = contentStart >= firstCell ? contentStart - firstCell : 0;
        if (contentStart < firstCell || contentStart > usable_) clean = false;
        for (std::uint32_t fb = be16(h + 1), guard = 0; fb != 0 && clean && guard < 10000; ++guard) {
            const std::uint32_t size = be16(base(p) + fb + 2);
            if (fb < contentStart || fb + size > usable_ || size < 4) {
                clean = false;
                break;
            }
            used.emplace_back(fb, fb + size);
            const std::uint32_t next = be16(base(p) + fb);
            if (next != 0 && next <= fb + size) clean = false;
            fb = next;
        }
        std::sort(used.begin(), used.end());
        for (size_t i = 0; i < used.size(); ++i) {
            if (i > 0 && used[i].first < used[i - 1].second) clean = false;
            accounted += used[i].second - used[i].first;
        }
        accounted += static_cast<size_t>(std::max(0, byte(h + 7)));
        if (accounted + firstCell != usable_) clean = false;
        if (!clean)
            for (auto& r : out) r.doubtful = true;
        return out;
    }

    // The pages of a table b-tree from its root: the leaves in key order.
    void walk(std::uint32_t root, std::set<std::uint32_t>& visited, std::vector<std::uint32_t>& leaves) const {
        std::function<void(std::uint32_t, int)> go = [&](std::uint32_t p, int depth) {
            if (depth > 40 || !exists(p) || !visited.insert(p).second) return;
            const int t = type(p);
            if (t == TableLeaf) {
                leaves.push_back(p);
            } else if (t == TableInterior) {
                const size_t h = headerAt(p);
                const std::uint32_t cells = be16(h + 3);
                for (std::uint32_t i = 0; i < cells && h + 12 + 2 * i + 2 <= base(p) + usable_; ++i) {
                    const std::uint32_t off = be16(h + 12 + 2 * i);
                    if (off >= usable_) continue;
                    go(be32(base(p) + off), depth + 1);
                }
                go(be32(h + 8), depth + 1);
            }
        };
        go(root, 0);
    }

    void freeList(std::uint32_t trunk, std::set<std::uint32_t>& pages) const {
        std::unordered_set<std::uint32_t> seen;
        while (exists(trunk) && seen.insert(trunk).second) {
            pages.insert(trunk);
            const size_t b = base(trunk);
            const std::uint32_t n = std::min<std::uint32_t>(be32(b + 4), (usable_ - 8) / 4);
            for (std::uint32_t i = 0; i < n; ++i) pages.insert(be32(b + 8 + 4 * i));
            trunk = be32(b);
        }
    }

    static bool decodeRecord(const std::vector<unsigned char>& p, std::vector<Value>& values) {
        size_t at = 0;
        auto varintIn = [&](size_t& pos, size_t end, std::int64_t& out) { return readVarint(p.data(), pos, end, out); };
        std::int64_t headerSize = 0;
        if (!varintIn(at, p.size(), headerSize) || headerSize < 1 || static_cast<size_t>(headerSize) > p.size()) return false;
        std::vector<std::int64_t> types;
        while (at < static_cast<size_t>(headerSize)) {
            std::int64_t t = 0;
            if (!varintIn(at, static_cast<size_t>(headerSize), t) || t < 0 || t == 10 || t == 11) return false;
            types.push_back(t);
        }
        if (at != static_cast<size_t>(headerSize)) return false;
        size_t body = at;
        values.clear();
        for (const std::int64_t t : types) {
            static constexpr int intSize[] = {0, 1, 2, 3, 4, 6, 8};
            size_t n = 0;
            if (t >= 1 && t <= 6) n = static_cast<size_t>(intSize[t]);
            else if (t == 7) n = 8;
            else if (t >= 12) n = static_cast<size_t>((t - (t % 2 ? 13 : 12)) / 2);
            if (body + n > p.size()) return false;
            if (t == 0) {
                values.emplace_back();
            } else if (t >= 1 && t <= 6) {
                std::int64_t v = static_cast<signed char>(p[body]);  // sign from the first byte
                for (size_t i = 1; i < n; ++i) v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8 | p[body + i]);
                values.emplace_back(static_cast<long long>(v));
            } else if (t == 7) {
                std::uint64_t bits = 0;
                for (size_t i = 0; i < 8; ++i) bits = bits << 8 | p[body + i];
                double d;
                std::memcpy(&d, &bits, sizeof d);
                values.emplace_back(d);
            } else if (t == 8 || t == 9) {
                values.emplace_back(static_cast<long long>(t - 8));
            } else if (t % 2) {
                values.emplace_back(std::string(p.begin() + static_cast<std::ptrdiff_t>(body), p.begin() + static_cast<std::ptrdiff_t>(body + n)));
            } else {
                values.emplace_back(Blob(p.begin() + static_cast<std::ptrdiff_t>(body), p.begin() + static_cast<std::ptrdiff_t>(body + n)));
            }
            body += n;
        }
        return body == p.size();  // a record that does not fill its payload exactly is not one
    }

private:
    const std::vector<unsigned char>& b_;
    std::uint32_t ps_, usable_, count_;
};

struct Scan {
    SalvagedFile result;
    size_t score() const { return result.records.size(); }
};

Scan scan(const std::vector<unsigned char>& bytes, std::uint32_t pageSize, std::uint32_t reserved, bool headerOk, const std::string& table,
          const std::set<std::uint32_t>& damaged) {
    Scan s;
    s.result.headerReadable = headerOk;
    if (pageSize <= reserved + 480) return s;
    const Pages pages(bytes, pageSize, pageSize - reserved);
    std::set<std::uint32_t> claimed;  // pages of other b-trees and of the free list
    std::set<std::int64_t> rowIds;
    auto take = [&](std::uint32_t p) {
        for (auto& r : pages.leafRecords(p)) {
            r.doubtful = r.doubtful || damaged.count(p) > 0;
            if (rowIds.insert(r.rowId).second) s.result.records.push_back(std::move(r));
        }
    };
    // The schema lives on page 1 behind the 100 bytes of the file header, whatever became of
    // those bytes: read it also when the header is gone, or the schema's own records (rowids
    // 1, 2, …) would be taken for rows and push the table's first rows out.
    const bool schemaReadable = pages.type(1) == TableLeaf || pages.type(1) == TableInterior;
    if (headerOk || schemaReadable) {
        if (headerOk) pages.freeList(pages.be32(32), claimed);
        // The schema table: which root is ours, which belong to others.
        std::set<std::uint32_t> schemaPages;
        std::vector<std::uint32_t> schemaLeaves;
        pages.walk(1, schemaPages, schemaLeaves);
        claimed.insert(schemaPages.begin(), schemaPages.end());
        std::uint32_t ownRoot = 0;
        std::vector<std::uint32_t> otherRoots;
        for (const std::uint32_t leaf : schemaLeaves) {
            for (const auto& r : pages.leafRecords(leaf)) {
                if (r.values.size() != 5) continue;
                const std::string name = r.values[1].asText();
                const auto root = static_cast<std::uint32_t>(r.values[3].asInt(0));
                if (r.values[0].asText() == "table" && equalsNoCase(name, table)) ownRoot = root;
                else if (root) otherRoots.push_back(root);
            }
        }
        for (const std::uint32_t root : otherRoots) {
            std::vector<std::uint32_t> leaves;
            std::set<std::uint32_t> visited;
            pages.walk(root, visited, leaves);
            if (pages.type(root) == TableLeaf || pages.type(root) == TableInterior) {
                // sqlite_sequence keeps the AUTOINCREMENT counter we want back
                for (const std::uint32_t leaf : leaves)
                    for (const auto& r : pages.leafRecords(leaf))
                        if (r.values.size() == 2 && equalsNoCase(r.values[0].asText(), table) && r.values[1].asInt(-1) >= 0)
                            s.result.sequence = r.values[1].asInt();
            }
            claimed.insert(visited.begin(), visited.end());
        }
        if (ownRoot) {
            std::set<std::uint32_t> visited;
            std::vector<std::uint32_t> leaves;
            pages.walk(ownRoot, visited, leaves);
            for (const std::uint32_t leaf : leaves) take(leaf);
            claimed.insert(visited.begin(), visited.end());
        }
    }
    // Leaves the tree no longer reaches (a damaged interior page, an unreadable first page).
    for (std::uint32_t p = 1; p <= pages.count(); ++p)
        if (!claimed.count(p)) take(p);
    std::sort(s.result.records.begin(), s.result.records.end(), [](const auto& a, const auto& b) { return a.rowId < b.rowId; });
    return s;
}

}  // namespace

SalvagedFile salvageTableFile(const fs::path& file, const std::string& table, const std::vector<std::uint32_t>& damagedPages) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool headerOk = bytes.size() >= 100 && std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
    const std::set<std::uint32_t> damaged(damagedPages.begin(), damagedPages.end());
    if (headerOk) {
        std::uint32_t ps = static_cast<std::uint32_t>(bytes[16] << 8 | bytes[17]);
        if (ps == 1) ps = 65536;
        if (ps >= 512 && ps <= 65536 && (ps & (ps - 1)) == 0) return scan(bytes, ps, bytes[20], true, table, damaged).result;
    }
    // Without a header the page size is not known: the size that reads most records wins.
    Scan best;
    for (const std::uint32_t ps : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
        Scan s = scan(bytes, ps, 0, false, table, damaged);
        if (s.score() > best.score()) best = std::move(s);
    }
    return best.result;
}

}  // namespace orv::store
