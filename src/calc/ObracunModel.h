// The result table OBRACUN as a read-only table model for the result grids of both interest
// tabs. Rows are read once per calculation into a compact form shared by both grids; the
// texts of a cell are made only when a view asks for them.
#pragma once

#include "calc/CalcFront.h"
#include "engines/ResultColumns.h"
#include "engines/Types.h"
#include "store/Database.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

namespace orv::calc {

struct ResultRow {
    long od = 0, doo = 0;  // day serials; LONG_MIN when empty
    double dni = 0, vr = 0, mr = 0, glavnica = 0, reval = 0, osnova = 0, real = 0, saldo = 0, placila = 0;
    bool hasVr = false;
    char ind[4] = {0, 0, 0, 0};
    int sifra = 0;
    QString opomba;
    QString currency;  // of the row's amounts (engines::rowCurrency)
};

using ResultRows = std::shared_ptr<const std::vector<ResultRow>>;

// OBRACUN in browse order (by O_OD, rows of one day in the order written), as the grid keeps it.
// requestCurrency: the currency of the calculation, which gives each row its currency.
ResultRows readObracun(store::Database& work, const std::string& requestCurrency = {});

// The data role of a row's currency ("SIT", "EUR", ...), on every column.
inline constexpr int CurrencyRole = Qt::UserRole + 1;

// The grid's columns in their order (engines::builtResultColumns). The enum values are the column numbers.
enum ResultColumn : int { C_IND, C_OD, C_DO, C_DNI, C_GLAVNICA, C_PLACILA, C_VR, C_REVAL, C_OSNOVA, C_MR, C_REAL, C_SALDO, C_OPOMBA, ResultColumnCount };

const char* resultColumnField(int column);  // "IND", "O_OD", ...
int resultColumnOf(const std::string& field);  // any letter case; -1 when not a column

class ObracunModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // defaultTab: the grid of the tab "Zamudne obresti" (caption "R", magenta stop rows).
    explicit ObracunModel(bool defaultTab, QObject* parent = nullptr);

    bool defaultTab() const { return defaultTab_; }
    void setRows(ResultRows rows);
    const ResultRow& row(int r) const { return (*rows_)[static_cast<size_t>(r)]; }
    double daysSum() const { return daysSum_; }

    // Column captions and visibility as the engines leave them.
    QString caption(int column) const { return QString::fromStdString(columns_[static_cast<size_t>(column)].caption); }
    bool visible(int column) const { return columns_[static_cast<size_t>(column)].visible; }
    // Applies an engine's changes meant for this grid; changes for the other grid are ignored.
    void applyColumnSettings(const engines::GridColumnSettings& settings);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void columnsChanged();

private:
    bool defaultTab_;
    ResultRows rows_;
    double daysSum_ = 0;
    std::vector<engines::ResultColumn> columns_;  // in the order of ResultColumn
};

}  // namespace orv::calc
