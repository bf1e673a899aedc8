#include "app/LoanGridModel.h"

#include "core/Amount.h"

#include <QCollator>
#include <QLocale>
#include <QSize>

#include <algorithm>
#include <numeric>

namespace orv::app {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QString amountText(std::optional<double> v, int decimals = 2) { return v ? text(formatAmount(*v, decimals)) : QString(); }

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

void LoanGridModel::setEntries(std::vector<loans::LoanListEntry> entries) {
    beginResetModel();
    QCollator collator{QLocale(QLocale::Slovenian, QLocale::Slovenia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> names;
    names.reserve(entries.size());
    for (const auto& e : entries) names.push_back(text(e.partnerName).trimmed());
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return collator.compare(names[a], names[b]) < 0; });
    entries_.clear();
    entries_.reserve(entries.size());
    groups_.clear();
    for (size_t k = 0; k < order.size(); ++k) {
        const QString& name = names[order[k]];
        if (groups_.empty() || collator.compare(groups_.back().name, name) != 0)
            groups_.push_back({name, static_cast<int>(k), 0});
        ++groups_.back().count;
        entries_.push_back(std::move(entries[order[k]]));
    }
    planHeights_.assign(entries_.size(), 0);
    endResetModel();
}

int LoanGridModel::groupOfEntry(int entry) const {
    for (size_t g = 0; g < groups_.size(); ++g)
        if (entry >= groups_[g].first && entry < groups_[g].first + groups_[g].count) return static_cast<int>(g);
    return -1;
}

const loans::LoanListEntry* LoanGridModel::entryAt(const QModelIndex& index) const {
    if (isLoan(index)) {
        const Group& g = groups_[static_cast<size_t>(index.internalId() - 1)];
        return &entries_[static_cast<size_t>(g.first + index.row())];
    }
    if (isPlan(index)) return &entries_[static_cast<size_t>(index.internalId() - PlanBase)];
    return nullptr;
}

std::optional<int> LoanGridModel::numberAt(const QModelIndex& index) const {
    const auto* e = entryAt(index);
    return e ? std::optional<int>(e->loan.Stevilka) : std::nullopt;
}

QModelIndex LoanGridModel::indexOfNumber(int stevilka, int column) const {
    for (size_t g = 0; g < groups_.size(); ++g)
        for (int r = 0; r < groups_[g].count; ++r)
            if (entries_[static_cast<size_t>(groups_[g].first + r)].loan.Stevilka == stevilka) return createIndex(r, column, quintptr(g + 1));
    return {};
}

QModelIndex LoanGridModel::planIndexOf(const QModelIndex& loan) const {
    if (!isLoan(loan)) return {};
    return index(0, 0, loan.siblingAtColumn(0));
}

std::vector<QModelIndex> LoanGridModel::loanRows() const {
    std::vector<QModelIndex> rows;
    rows.reserve(entries_.size());
    for (size_t g = 0; g < groups_.size(); ++g)
        for (int r = 0; r < groups_[g].count; ++r) rows.push_back(createIndex(r, 0, quintptr(g + 1)));
    return rows;
}

void LoanGridModel::setPlanRowHeight(int stevilka, int height) {
    const QModelIndex loan = indexOfNumber(stevilka);
    if (!loan.isValid()) return;
    const auto entry = static_cast<size_t>(groups_[static_cast<size_t>(loan.internalId() - 1)].first + loan.row());
    if (planHeights_[entry] == height) return;
    planHeights_[entry] = height;
    const QModelIndex plan = planIndexOf(loan);
    if (plan.isValid()) emit dataChanged(plan, plan, {Qt::SizeHintRole});
}

QModelIndex LoanGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) return {};
    if (!parent.isValid()) return row < static_cast<int>(groups_.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.column() != 0) return {};
    if (isGroup(parent)) {
        if (row >= groups_[static_cast<size_t>(parent.row())].count) return {};
        return createIndex(row, column, quintptr(parent.row() + 1));
    }
    if (isLoan(parent)) {
        const auto entry = groups_[static_cast<size_t>(parent.internalId() - 1)].first + parent.row();
        if (row != 0 || entries_[static_cast<size_t>(entry)].planRows <= 0) return {};
        return createIndex(0, column, PlanBase + quintptr(entry));
    }
    return {};
}

QModelIndex LoanGridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroup(child)) return {};
    if (isLoan(child)) return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
    const int entry = static_cast<int>(child.internalId() - PlanBase);
    const int g = groupOfEntry(entry);
    return createIndex(entry - groups_[static_cast<size_t>(g)].first, 0, quintptr(g + 1));
}

int LoanGridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(groups_.size());
    if (parent.column() != 0) return 0;
    if (isGroup(parent)) return groups_[static_cast<size_t>(parent.row())].count;
    if (isLoan(parent)) return entryAt(parent)->planRows > 0 ? 1 : 0;
    return 0;
}

bool LoanGridModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

int LoanGridModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant LoanGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (isGroup(index)) {
        // the grid groups by the partner; its row says how many loans it holds
        const Group& g = groups_[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole && index.column() == 0)
            return QStringLiteral("Partner: %1 (%2)").arg(g.name.isEmpty() ? QStringLiteral("brez partnerja") : g.name).arg(g.count);
        return {};
    }
    if (isPlan(index)) {
        if (role == Qt::SizeHintRole && index.column() == 0)
            return QSize(0, planHeights_[static_cast<size_t>(index.internalId() - PlanBase)]);
        return {};
    }
    const loans::Loan& l = entryAt(index)->loan;
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
            case C_ZNESEK: case C_OBRMERA: case C_DOBA: return QVariant::fromValue(Right);
            default: return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case C_VRSTA: return text(loans::CalcVrstaIzracuna(l.VrstaIzracuna));
        case C_ZNESEK: return amountText(l.Znesek);
        case C_VALUTA: return text(l.Valuta);
        case C_OBRMERA: return amountText(l.RObrMera, 4);
        case C_DOBA: return QString::number(l.Doba);
        case C_ODPLACILO: {
            const auto caption = l.Perioda ? loans::PeriodaCaption(*l.Perioda) : std::nullopt;
            return caption ? text(std::string(*caption)) : QString();
        }
    }
    return {};
}

QVariant LoanGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole && (section == C_ZNESEK || section == C_OBRMERA || section == C_DOBA)) return QVariant::fromValue(Right);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case C_VRSTA: return QStringLiteral("Vrsta izračuna");
        case C_ZNESEK: return QStringLiteral("Znesek");
        case C_VALUTA: return QStringLiteral("Valuta");
        case C_OBRMERA: return QStringLiteral("Obr.mera (L)");
        case C_DOBA: return QStringLiteral("Število mesecev");
        case C_ODPLACILO: return QStringLiteral("Odplačilo");
    }
    return {};
}

Qt::ItemFlags LoanGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (isPlan(index)) return Qt::ItemIsEnabled;  // its own grid takes the clicks
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never editable: the inputs above edit a loan
}

void PlanTableModel::setRows(std::vector<loans::AmnacRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

loans::PlanTotals PlanTableModel::totals() const { return loans::sumPlan(rows_); }

int PlanTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int PlanTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& r = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) return index.column() == C_DATUM ? QVariant::fromValue(Qt::AlignCenter) : QVariant::fromValue(Right);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case C_ST: return QString::number(r.StPlacila);
        case C_DATUM: return text(r.DatValute.toString());
        case C_OBROK: return amountText(r.Obrok);
        case C_RUDIVUD: return amountText(r.Rudivud);
        case C_RAZDOLZNINA: return amountText(r.Razdolznina);
        case C_OSTANEK: return amountText(r.Ostanek);
    }
    return {};
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return section == C_DATUM ? QVariant::fromValue(Qt::AlignCenter) : QVariant::fromValue(Right);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case C_ST: return QStringLiteral("Št");
        case C_DATUM: return QStringLiteral("Datum");
        case C_OBROK: return QStringLiteral("Anuiteta");
        case C_RUDIVUD: return QStringLiteral("Obresti");
        case C_RAZDOLZNINA: return QStringLiteral("Razdolžnina");
        case C_OSTANEK: return QStringLiteral("Ostanek dolga");
    }
    return {};
}

}  // namespace orv::app
