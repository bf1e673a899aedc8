#include "store/DataSet.h"

#include "core/Text.h"
#include "store/Ddl.h"
#include "store/LockFile.h"
#include "store/ServerDatabase.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace orv::store {
namespace {

int rank(const Value& v) {
    const auto& s = v.storage();
    if (std::holds_alternative<std::monostate>(s)) return 0;
    if (std::holds_alternative<bool>(s) || std::holds_alternative<std::int64_t>(s) || std::holds_alternative<double>(s)) return 1;
    if (std::holds_alternative<Blob>(s)) return 3;
    return 2;  // text, dates (ISO text sorts like the date)
}

int compareValues(const Value& a, const Value& b, bool noCase) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        const double x = a.asFloat(), y = b.asFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::string x = a.asText(), y = b.asText();
    if (noCase) {
        x = toUpperAscii(x);
        y = toUpperAscii(y);
    }
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

namespace {
std::mutex registryMutex;
std::vector<DataSet*>& registry() {
    static std::vector<DataSet*> all;
    return all;
}
}  // namespace

DataSet::DataSet(Database& db, std::string table) : db_(db), def_(&db.def(table)) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    registry().push_back(this);
}

DataSet::~DataSet() {
    try {
        close();
    } catch (...) {
    }
    const std::lock_guard<std::mutex> guard(registryMutex);
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<DataSet*> DataSet::openOn(const Database& db) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    std::vector<DataSet*> r;
    for (DataSet* ds : registry())
        if (&ds->db_ == &db && ds->active()) r.push_back(ds);
    return r;
}

int DataSet::fieldIdx(std::string_view name) const {
    const int i = def_->fieldIndex(name);
    if (i < 0)
        throw StoreError(ErrorCode::NoSuchField, "Polje \"" + std::string(name) + "\" ne obstaja v tabeli \"" + def_->name + "\".", def_->name,
                         std::string(name));
    return i;
}

bool DataSet::noCaseOrder(const std::string& fieldName) const {
    for (const auto& idx : indexesOf(*def_))
        if (idx.noCase && idx.fields.size() == 1 && equalsNoCase(idx.fields[0], fieldName)) return true;
    return false;
}

void DataSet::open() {
    if (active()) return;
    if (!db_.tableExists(def_->name))
        throw StoreError(ErrorCode::NoSuchTable, "Tabela \"" + def_->name + "\" ne obstaja.", def_->name);
    lock_ = db_.newLockHolder();
    if (lock_ && !lock_->tryLock(LockFile::tableOffset(def_->name), false)) {
        lock_.reset();
        throw StoreError(ErrorCode::AccessDenied, "Tabela \"" + def_->name + "\" je v izključni uporabi drugega procesa.", def_->name);
    }
    if (db_.onServer()) {
        db_.tableLockSession().openTable(def_->name);  // 11013 while another session has the table to itself
        serverOpen_ = true;
    }
    state_ = DataSetState::Browse;
    try {
        load();
    } catch (...) {
        state_ = DataSetState::Inactive;
        lock_.reset();
        releaseServerTable();
        throw;
    }
    setCursor(rows_.empty() ? -1 : 0);
    bof_ = true;
    if (afterOpen) afterOpen(*this);
}

void DataSet::close() {
    if (!active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    unlockRecord();
    lock_.reset();
    releaseServerTable();
    recordLocks_.reset();
    rows_.clear();
    cursor_ = -1;
    eof_ = bof_ = true;
    state_ = DataSetState::Inactive;
}

void DataSet::writeLocked(const std::function<void()>& write) {
    // The change goes through the session that holds the row, and its commit lets the row go.
    // A refused change leaves the row locked for another try.
    recordLocks_->exec("SAVEPOINT obresti_zapis_shranjen");
    try {
        write();
    } catch (...) {
        try {
            recordLocks_->exec("ROLLBACK TO SAVEPOINT obresti_zapis_shranjen");
        } catch (...) {
        }
        throw;
    }
    recordLocks_->commit();
    lockedRecord_.reset();
}

void DataSet::releaseServerTable() {
    if (!serverOpen_) return;
    serverOpen_ = false;
    try {
        db_.tableLockSession().closeTable(def_->name);
    } catch (...) {
        // a session that is gone holds nothing any more
    }
}

void DataSet::calc(Row& row) {
    if (onCalcFields) onCalcFields(*def_, row.values);
}

void DataSet::load() {
    rows_.clear();
    for (auto& kr : db_.browseRows(def_->name, rangeField_, rangeValue_)) {
        Row r;
        r.key = kr.key;
        r.values = std::move(kr.values);
        calc(r);
        rows_.push_back(std::move(r));
    }
}

void DataSet::setCursor(int recNo) {
    cursor_ = rows_.empty() ? -1 : std::clamp(recNo, 0, static_cast<int>(rows_.size()) - 1);
    eof_ = rows_.empty();
    bof_ = rows_.empty();
}

void DataSet::first() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    setCursor(0);
    bof_ = true;
    if (afterScroll) afterScroll(*this);
}

void DataSet::last() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    setCursor(static_cast<int>(rows_.size()) - 1);
    eof_ = true;
    if (afterScroll) afterScroll(*this);
}

void DataSet::next() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    if (cursor_ >= 0 && cursor_ + 1 < static_cast<int>(rows_.size())) {
        ++cursor_;
        bof_ = eof_ = false;
        if (afterScroll) afterScroll(*this);
    } else {
        eof_ = true;
    }
}

void DataSet::prior() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    if (cursor_ > 0) {
        --cursor_;
        bof_ = eof_ = false;
        if (afterScroll) afterScroll(*this);
    } else {
        bof_ = true;
    }
}

void DataSet::moveTo(int recNo) {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    setCursor(recNo);
    bof_ = cursor_ <= 0;
    eof_ = rows_.empty();
    if (afterScroll) afterScroll(*this);
}

bool DataSet::locate(std::string_view fieldName, const Value& value) {
    const int idx = fieldIdx(fieldName);
    const FieldDef& f = def_->fields[static_cast<size_t>(idx)];
    const Value wanted = f.computed ? value : db_.normalise(*def_, f, value);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (compareValues(rows_[i].values[static_cast<size_t>(idx)], wanted, f.type == FieldType::Text) == 0) {
            moveTo(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

Value DataSet::field(std::string_view fieldName) const {
    const auto idx = static_cast<size_t>(fieldIdx(fieldName));
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_.values[idx];
    if (cursor_ < 0) return {};
    return rows_[static_cast<size_t>(cursor_)].values[idx];
}

Value DataSet::valueAt(int recNo, int fieldIndex) const {
    return rows_.at(static_cast<size_t>(recNo)).values.at(static_cast<size_t>(fieldIndex));
}

void DataSet::setField(std::string_view fieldName, const Value& value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw StoreError(ErrorCode::General, "Tabela \"" + def_->name + "\" ni v načinu urejanja.", def_->name);
    const auto idx = static_cast<size_t>(fieldIdx(fieldName));
    const FieldDef& f = def_->fields[idx];
    buffer_.values[idx] = f.computed ? value : db_.normalise(*def_, f, value);
}

std::optional<RowKey> DataSet::key() const {
    if (state_ == DataSetState::Insert || cursor_ < 0) return std::nullopt;
    return rows_[static_cast<size_t>(cursor_)].key;
}

void DataSet::setRange(std::string fieldName, Value value) {
    if (!fieldName.empty()) fieldIdx(fieldName);
    rangeField_ = std::move(fieldName);
    rangeValue_ = std::move(value);
    if (active()) {
        load();
        setCursor(0);
        bof_ = true;
        if (afterScroll) afterScroll(*this);
    }
}

template <typename Op>
bool DataSet::withErrorHandler(Op op, const std::function<void(DataSet&, const StoreError&, ErrorAction&)>& handler) {
    while (true) {
        try {
            op();
            return true;
        } catch (const StoreError& e) {
            ErrorAction action = ErrorAction::Fail;
            if (handler) handler(*this, e, action);
            if (action == ErrorAction::Retry) continue;
            if (action == ErrorAction::Abort) return false;
            throw;
        }
    }
}

void DataSet::lockCurrent() {
    if (db_.onServer() && cursor_ >= 0) {
        const Row& shown = rows_[static_cast<size_t>(cursor_)];
        std::vector<Value> asRead;
        for (size_t i = 0; i < def_->fields.size(); ++i)
            if (!def_->fields[i].computed) asRead.push_back(shown.values[i]);
        if (!recordLocks_) recordLocks_ = db_.newRecordLockSession();
        recordLocks_->session() = db_.session();
        recordLocks_->begin();
        try {
            recordLocks_->lockRecord(def_->name, shown.key, asRead);  // 10258 after the retries, 8708 when changed
        } catch (...) {
            recordLocks_->rollback();
            throw;
        }
        lockedRecord_ = shown.key;
        return;
    }
    if (!lock_ || cursor_ < 0) return;
    const std::int64_t id = rows_[static_cast<size_t>(cursor_)].key;
    const auto offset = LockFile::recordOffset(def_->name, id);
    const SessionSettings s = db_.session();
    const int tries = std::max(1, s.lockRetryCount);
    for (int i = 0; i < tries; ++i) {
        if (lock_->tryLock(offset, true)) {
            lockedRecord_ = id;
            return;
        }
        if (i + 1 < tries) std::this_thread::sleep_for(std::chrono::milliseconds(s.lockWaitMs));
    }
    throw StoreError(ErrorCode::RecordLocked, "Zapisa tabele \"" + def_->name + "\" ni mogoče zakleniti: ureja ga drug uporabnik.", def_->name);
}

void DataSet::unlockRecord() {
    if (recordLocks_ && lockedRecord_ && recordLocks_->inTransaction()) {
        try {
            recordLocks_->rollback();
        } catch (...) {
        }
    }
    if (lock_ && lockedRecord_) lock_->unlock(LockFile::recordOffset(def_->name, *lockedRecord_));
    lockedRecord_.reset();
}

void DataSet::append() {
    if (!active()) throw StoreError(ErrorCode::General, "Tabela \"" + def_->name + "\" ni odprta.", def_->name);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
    buffer_ = Row{};
    buffer_.values.assign(def_->fields.size(), Value{});
    state_ = DataSetState::Insert;
    if (onNewRecord) onNewRecord(*this);
}

bool DataSet::edit() {
    if (!active()) throw StoreError(ErrorCode::General, "Tabela \"" + def_->name + "\" ni odprta.", def_->name);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return true;
    if (cursor_ < 0) {
        append();
        return true;
    }
    return withErrorHandler(
        [&] {
            lockCurrent();
            // Re-read: the row must still be what this cursor showed.
            bool found = false;
            const Row& shown = rows_[static_cast<size_t>(cursor_)];
            const auto fresh = db_.readRow(def_->name, shown.key, found);
            bool same = found;
            if (found) {
                size_t k = 0;
                for (size_t i = 0; i < def_->fields.size() && same; ++i) {
                    if (def_->fields[i].computed) continue;
                    same = fresh[k++] == shown.values[i];
                }
            }
            if (!same) {
                unlockRecord();
                throw StoreError(ErrorCode::RecordChanged,
                                 "Zapis tabele \"" + def_->name + "\" je bil medtem spremenjen ali izbrisan.", def_->name);
            }
            buffer_ = shown;
            state_ = DataSetState::Edit;
        },
        onEditError);
}

int DataSet::positionFor(const Row& row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [&](const Row& a, const Row& b) { return before(a, b); });
    return static_cast<int>(it - rows_.begin());
}

bool DataSet::before(const Row& a, const Row& b) const {
    for (const auto& f : def_->browseOrder) {
        const auto i = static_cast<size_t>(def_->fieldIndex(f));
        const int c = compareValues(a.values[i], b.values[i], noCaseOrder(f));
        if (c != 0) return c < 0;
    }
    return a.key < b.key;
}

bool DataSet::post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return true;
    try {
        if (beforePost) beforePost(*this);
    } catch (const AbortOperation&) {
        return false;
    }
    const bool ok = withErrorHandler(
        [&] {
            std::vector<std::pair<std::string, Value>> values;
            for (size_t i = 0; i < def_->fields.size(); ++i) {
                const FieldDef& f = def_->fields[i];
                if (f.computed) continue;
                if (f.type == FieldType::AutoInc && buffer_.values[i].isNull()) continue;
                if (f.required && buffer_.values[i].isNull())
                    throw StoreError(ErrorCode::RequiredField, "Polje \"" + f.name + "\" tabele \"" + def_->name + "\" mora imeti vrednost.",
                                     def_->name, f.name);
                values.emplace_back(f.name, buffer_.values[i]);
            }
            std::int64_t id = buffer_.key;
            if (state_ == DataSetState::Insert) id = db_.insert(def_->name, values);
            else if (recordLocks_ && lockedRecord_) writeLocked([&] { recordLocks_->update(def_->name, id, values); });
            else db_.update(def_->name, id, values);
            bool found = false;
            const auto stored = db_.readRow(def_->name, id, found);
            Row r;
            r.key = id;
            r.values.resize(def_->fields.size());
            size_t k = 0;
            for (size_t i = 0; i < def_->fields.size(); ++i)
                if (!def_->fields[i].computed) r.values[i] = found ? stored[k++] : buffer_.values[i];
            calc(r);
            if (state_ == DataSetState::Edit) {
                const auto old = std::find_if(rows_.begin(), rows_.end(), [&](const Row& x) { return x.key == id; });
                if (old != rows_.end()) rows_.erase(old);
            }
            const int pos = positionFor(r);
            rows_.insert(rows_.begin() + pos, std::move(r));
            cursor_ = pos;
            bof_ = eof_ = false;
        },
        onPostError);
    if (!ok) return false;
    unlockRecord();
    state_ = DataSetState::Browse;
    if (afterPost) afterPost(*this);
    return true;
}

void DataSet::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    unlockRecord();
    state_ = DataSetState::Browse;
    buffer_ = Row{};
    if (afterCancel) afterCancel(*this);
}

bool DataSet::remove() {
    if (state_ == DataSetState::Insert) {
        cancel();
        return true;
    }
    if (state_ == DataSetState::Edit) cancel();
    if (cursor_ < 0) throw StoreError(ErrorCode::General, "Tabela \"" + def_->name + "\" nima zapisa za brisanje.", def_->name);
    try {
        if (beforeDelete) beforeDelete(*this);
    } catch (const AbortOperation&) {
        return false;
    }
    const bool ok = withErrorHandler(
        [&] {
            lockCurrent();
            const Row& shown = rows_[static_cast<size_t>(cursor_)];
            bool found = false;
            db_.readRow(def_->name, shown.key, found);
            if (!found) {
                unlockRecord();
                throw StoreError(ErrorCode::RecordChanged, "Zapis tabele \"" + def_->name + "\" je bil medtem spremenjen ali izbrisan.", def_->name);
            }
            try {
                if (recordLocks_ && lockedRecord_) writeLocked([&] { recordLocks_->remove(def_->name, shown.key); });
                else db_.remove(def_->name, shown.key);
            } catch (...) {
                unlockRecord();
                throw;
            }
            unlockRecord();
        },
        onDeleteError);
    if (!ok) return false;
    rows_.erase(rows_.begin() + cursor_);
    setCursor(cursor_);
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
    return true;
}

void DataSet::refresh() {
    if (!active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) cancel();
    const auto current = key();
    const int old = cursor_;
    load();
    int pos = -1;
    if (current)
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].key == *current) pos = static_cast<int>(i);
    setCursor(pos >= 0 ? pos : old);
    if (afterRefresh) afterRefresh(*this);
}

}  // namespace orv::store
