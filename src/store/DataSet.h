// A cursor over one table in its browse order, with a record buffer, the states
// browse / edit / insert, pessimistic record locks and the events pages hook into.
#pragma once

#include "store/Database.h"
#include "store/StoreError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::store {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What an error handler decides: fail (the error goes on to the caller), abort (silently
// abandoned) or retry the operation.
enum class ErrorAction { Fail, Abort, Retry };

// Thrown by a BeforePost/BeforeDelete handler to stop the operation quietly.
struct AbortOperation {};

class DataSet {
public:
    DataSet(Database& db, std::string table);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // The open data sets of this process on a database, in the order they were made. Each holds
    // its table open like another workstation would; an operation that needs every table to
    // itself (a restore) closes them first and opens them again when it does not go through.
    static std::vector<DataSet*> openOn(const Database& db);

    const TableDef& def() const { return *def_; }
    Database& database() const { return db_; }
    const std::string& tableName() const { return def_->name; }

    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int recNo);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    int recNo() const { return cursor_; }  // 0-based; -1 when there is no current record
    bool locate(std::string_view fieldName, const Value& value);  // first row with that value, in browse order

    // Fields of the current record (or of the buffer while editing); names in any letter case.
    Value field(std::string_view fieldName) const;
    void setField(std::string_view fieldName, const Value& value);
    std::optional<RowKey> key() const;  // the current row's entry key
    // Reads a whole row of the current browse order without moving (for grids).
    Value valueAt(int recNo, int fieldIndex) const;

    // Editing
    // edit, post and remove return false when an error handler abandoned the operation
    // (ErrorAction::Abort) or a Before handler threw AbortOperation; an error that no handler
    // takes is thrown.
    void append();
    bool edit();
    bool post();
    void cancel();
    bool remove();
    void refresh();

    // Restricts the rows to those whose field equals value (master-detail by value); an empty
    // field name removes the restriction.
    void setRange(std::string fieldName, Value value);

    // Events
    std::function<void(DataSet&)> onNewRecord, beforePost, afterPost, afterCancel, beforeDelete, afterDelete, afterScroll,
        afterRefresh, afterOpen;
    // Fills the computed fields of a row (values in layout order) whenever a row is read.
    std::function<void(const TableDef&, std::vector<Value>&)> onCalcFields;
    std::function<void(DataSet&, const StoreError&, ErrorAction&)> onPostError, onEditError, onDeleteError;

private:
    struct Row {
        RowKey key = 0;
        std::vector<Value> values;  // every field of the layout, computed ones included
    };
    void load();
    void lockCurrent();
    void unlockRecord();
    void releaseServerTable();
    void writeLocked(const std::function<void()>& write);
    void calc(Row& row);
    int positionFor(const Row& row) const;  // where a row belongs in browse order
    bool before(const Row& a, const Row& b) const;
    void setCursor(int recNo);
    int fieldIdx(std::string_view name) const;
    template <typename Op>
    bool withErrorHandler(Op op, const std::function<void(DataSet&, const StoreError&, ErrorAction&)>& handler);
    bool noCaseOrder(const std::string& fieldName) const;

    Database& db_;
    const TableDef* def_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Row> rows_;
    int cursor_ = -1;
    bool eof_ = true, bof_ = true;
    Row buffer_;
    std::unique_ptr<LockFile> lock_;  // this cursor's own lock holder: open-lock and record locks
    // On a server: the table is held open by the connection's table-lock session, and a record
    // being edited or deleted is locked (FOR UPDATE) in a transaction of this cursor's own
    // session, which also writes the change, so that it never waits on its own lock.
    bool serverOpen_ = false;
    std::unique_ptr<ServerDatabase> recordLocks_;
    std::optional<std::int64_t> lockedRecord_;
    std::string rangeField_;
    Value rangeValue_;
};

}  // namespace orv::store
