#include "calc/ObracunModel.h"

#include "calc/WorkingHeader.h"
#include "engines/Rows.h"
#include "engines/ResultColumns.h"

#include "core/Amount.h"
#include "core/Text.h"

#include <QDate>

#include <climits>
#include <cstring>

namespace orv::calc {

namespace {

// The fields of the columns in the grid's order (both grids have the same).
const std::vector<engines::ResultColumn>& builtColumns() {
    static const std::vector<engines::ResultColumn> columns = engines::builtResultColumns(true);
    return columns;
}

QString dayText(long serial) { return serial == LONG_MIN ? QString() : QString::fromStdString(Date::fromSerial(serial).toString()); }
QString money(double v) { return QString::fromStdString(formatAmount(v, 2)); }
QVariant dayValue(long serial) {
    if (serial == LONG_MIN) return {};
    const Date d = Date::fromSerial(serial);
    return QDate(d.year(), d.month(), d.day());
}

}  // namespace

const char* resultColumnField(int column) { return builtColumns()[static_cast<size_t>(column)].field.c_str(); }

int resultColumnOf(const std::string& field) {
    for (int i = 0; i < ResultColumnCount; ++i)
        if (QString::fromLatin1(resultColumnField(i)).compare(QString::fromStdString(field), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ResultRows readObracun(store::Database& work, const std::string& requestCurrency) {
    const std::vector<engines::ObracunRow> stored = readObracunRows(work);
    auto rows = std::make_shared<std::vector<ResultRow>>();
    rows->reserve(stored.size());
    for (const auto& v : stored) {
        ResultRow r;
        r.od = v.O_OD.serial();
        r.doo = v.O_DO.serial();
        r.dni = v.O_DNI;
        r.hasVr = v.O_VR.has_value();
        r.vr = v.O_VR.value_or(0.0);
        r.mr = v.O_MR;
        r.glavnica = v.O_GLAVNICA;
        r.reval = v.O_REVAL;
        r.osnova = v.O_OSNOVA;
        r.real = v.O_REAL;
        std::strncpy(r.ind, v.IND.c_str(), 3);
        r.saldo = v.O_Saldo;
        r.placila = v.O_Placila;
        if (v.Opomba) r.opomba = QString::fromStdString(*v.Opomba);
        r.sifra = v.O_SIFRA;
        if (!requestCurrency.empty()) r.currency = QString::fromStdString(engines::rowCurrency(requestCurrency, v.O_OD));
        rows->push_back(std::move(r));
    }
    return rows;
}

ObracunModel::ObracunModel(bool defaultTab, QObject* parent)
    : QAbstractTableModel(parent), defaultTab_(defaultTab), rows_(std::make_shared<std::vector<ResultRow>>()) {
    columns_ = engines::builtResultColumns(defaultTab);
}

void ObracunModel::setRows(ResultRows rows) {
    beginResetModel();
    rows_ = rows ? std::move(rows) : std::make_shared<std::vector<ResultRow>>();
    daysSum_ = 0;
    for (const auto& r : *rows_) daysSum_ += r.dni;
    endResetModel();
}

void ObracunModel::applyColumnSettings(const engines::GridColumnSettings& settings) {
    if (settings.grid != (defaultTab_ ? engines::DefaultResultGrid : engines::ContractualResultGrid)) return;
    engines::applyColumnSettings(columns_, defaultTab_, settings);
    emit headerDataChanged(Qt::Horizontal, 0, ResultColumnCount - 1);
    emit columnsChanged();
}

int ObracunModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_->size()); }
int ObracunModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ResultColumnCount; }

QVariant ObracunModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ResultColumnCount) return {};
    const ResultRow& r = row(index.row());
    const int c = index.column();
    if (role == CurrencyRole) return r.currency;
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case C_IND: return QString::fromLatin1(r.ind);
        case C_OD: return dayText(r.od);
        case C_DO: return dayText(r.doo);
        case C_DNI: return QString::number(r.dni, 'f', 0);
        case C_GLAVNICA: return money(r.glavnica);
        case C_PLACILA: return money(r.placila);
        case C_VR: return r.hasVr ? money(r.vr) : QString();
        case C_REVAL: return money(r.reval);
        case C_OSNOVA: return money(r.osnova);
        case C_MR: return money(r.mr);
        case C_REAL: return money(r.real);
        case C_SALDO: return money(r.saldo);
        case C_OPOMBA: return r.opomba;
        default: return {};
        }
    case Qt::TextAlignmentRole:
        switch (c) {
        case C_OD: case C_DO: case C_DNI: case C_VR: case C_MR: return int(Qt::AlignCenter);
        case C_IND: case C_OPOMBA: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole: {
        const RowStyle s = resultRowStyle(QString::fromLatin1(r.ind), r.placila, defaultTab_);
        return s.background ? QVariant(*s.background) : QVariant();
    }
    case Qt::ForegroundRole: {
        const RowStyle s = resultRowStyle(QString::fromLatin1(r.ind), r.placila, defaultTab_);
        return s.text ? QVariant(*s.text) : QVariant();
    }
    case Qt::EditRole:  // the values behind the texts: dates, numbers (an export stores them as such)
        switch (c) {
        case C_OD: return dayValue(r.od);
        case C_DO: return dayValue(r.doo);
        case C_DNI: return r.dni;
        case C_GLAVNICA: return r.glavnica;
        case C_PLACILA: return r.placila;
        case C_VR: return r.hasVr ? QVariant(r.vr) : QVariant();
        case C_REVAL: return r.reval;
        case C_OSNOVA: return r.osnova;
        case C_MR: return r.mr;
        case C_REAL: return r.real;
        case C_SALDO: return r.saldo;
        default: return data(index, Qt::DisplayRole);
        }
    default: return {};
    }
}

QVariant ObracunModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ResultColumnCount) return {};
    if (role == Qt::DisplayRole) return caption(section);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags ObracunModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace orv::calc
