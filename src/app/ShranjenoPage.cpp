#include "app/ShranjenoPage.h"

#include "app/BackupActions.h"
#include "ui/PagePartsWidget.h"
#include "ui/GridFooterWidget.h"
#include "core/Amount.h"
#include "rates/RateTexts.h"
#include "records/RecordConflicts.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

#include <QEvent>
#include <QFileDialog>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace orv::app {

namespace {

// A group row's caption runs across the whole row. The tree view's own first-column spanning
// keeps a persistent index per spanned row and makes laying out 800 groups several times
// slower, so the caption is left out of the first cell and drawn over the row instead.
class GroupCaptionDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.parent().isValid()) option->text.clear();
    }
};

class SavedListView final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTreeView::drawRow(painter, option, index);
        if (index.parent().isValid()) return;
        const QModelIndex first = index.siblingAtColumn(0);
        QRect r = visualRect(first);
        r.setRight(viewport()->width() - 1);
        const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        painter->drawText(r.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(first.data().toString(), Qt::ElideRight, r.width() - 2 * margin));
        painter->restore();
    }
};

}  // namespace

using namespace ui::parts;

ShranjenoPage::ShranjenoPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabShranjeno"), parent) {
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageShranjeno"));
    auto* listPage = new QWidget(pages);
    listPage->setObjectName(QStringLiteral("TabShranjeniIzracuni"));
    pages->addTab(listPage, QStringLiteral("Shranjeni izračuni obresti  (izberite z dvojnim klikom)"));

    auto* caption = new QLabel(QStringLiteral("Spravljeni izračuni (izberi z dvojnim klikom)"), listPage);
    caption->setObjectName(QStringLiteral("IzracuniLevel"));
    list_ = new SavedListModel(this);
    view_ = new SavedListView(listPage);
    view_->setItemDelegateForColumn(0, new GroupCaptionDelegate(view_));
    view_->setObjectName(QStringLiteral("IzracuniView"));
    view_->setModel(list_);
    view_->setUniformRowHeights(true);  // 10 000 rows are laid out without measuring each
    view_->setExpandsOnDoubleClick(false);  // a double-click loads a calculation and does nothing else
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAlternatingRowColors(true);
    view_->setAllColumnsShowFocus(true);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(false);
    view_->installEventFilter(this);

    using ui::NavButton;
    navigator_ = new ui::NavigatorWidget(QStringLiteral("cxDBNavigator2"),
                                         {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Delete, NavButton::Refresh},
                                         listPage,
                                         {{NavButton::First, QStringLiteral("Prvi izračun")},
                                          {NavButton::Prior, QStringLiteral("Predhodni izračun")},
                                          {NavButton::Next, QStringLiteral("Naslednji izračun")},
                                          {NavButton::Last, QStringLiteral("Zadnji izračun")},
                                          {NavButton::Delete, QStringLiteral("Izbriši izračun")}});

    detail_ = new QTabWidget(listPage);
    detail_->setObjectName(QStringLiteral("IzracuniDetailLevels"));
    auto* changesPage = new QWidget(detail_);
    changes_ = new SavedChangesModel(this);
    changesView_ = new QTableView(changesPage);
    changesView_->setObjectName(QStringLiteral("PlacilaView"));
    changesView_->setModel(changes_);
    changesView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    changesView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    changesView_->verticalHeader()->setVisible(false);
    changesView_->verticalHeader()->setDefaultSectionSize(changesView_->fontMetrics().height() + 6);
    changesView_->horizontalHeader()->setStretchLastSection(true);
    footer_ = new ui::GridFooterWidget(changesView_, changesPage);
    footer_->setObjectName(QStringLiteral("PlacilaFooter"));
    auto* changesLayout = new QVBoxLayout(changesPage);
    changesLayout->setContentsMargins(2, 2, 2, 2);
    changesLayout->setSpacing(0);
    changesLayout->addWidget(changesView_, 1);
    changesLayout->addWidget(footer_);
    detail_->addTab(changesPage, QStringLiteral("Spremembe dolga"));

    auto* master = new QWidget(listPage);
    auto* masterLayout = new QVBoxLayout(master);
    masterLayout->setContentsMargins(0, 0, 0, 0);
    masterLayout->setSpacing(2);
    masterLayout->addWidget(caption);
    masterLayout->addWidget(view_, 1);
    masterLayout->addWidget(navigator_);
    auto* split = new QSplitter(Qt::Vertical, listPage);
    split->setChildrenCollapsible(false);
    split->addWidget(master);
    split->addWidget(detail_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->addWidget(split);

    backup_ = button("BtBackup", QStringLiteral("Shrani podatke (varnostna kopija)"), this);
    restore_ = button("BtRestore", QStringLiteral("Obnovi podatke iz varnostne kopije"), this);
    backup_->setToolTip(backup_->text());
    restore_->setToolTip(restore_->text());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backup_);
    buttons->addWidget(restore_);
    buttons->addStretch(1);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setFrame(content);

    connect(view_, &QTreeView::doubleClicked, this, &ShranjenoPage::IzracuniViewDblClick);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) { showChangesOf(current); });
    connect(navigator_, &ui::NavigatorWidget::clicked, this, &ShranjenoPage::navigate);
    connect(backup_, &QPushButton::clicked, this, &ShranjenoPage::BtBackupClick);
    connect(restore_, &QPushButton::clicked, this, &ShranjenoPage::BtRestoreClick);
    chooseBackupFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Shrani varnostno kopijo podatkov"), proposed,
                                            QStringLiteral("Varnostne kopije (*.bkp)"));
    };
    chooseRestoreFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Obnovi podatke iz varnostne kopije"), QString::fromStdString(backupFolder(ctx_.state).string()),
                                            QStringLiteral("Varnostna kopija (*.bkp)"));
    };
    endProgram = [this] { window()->close(); };
    fitColumns();
    showChangesOf({});
}

void ShranjenoPage::BtBackupClick() {
    const std::optional<BackupFiles> files = makeBackups(ctx_);
    if (!files || !chooseBackupFile) return;
    // the new file's name in the folder used last (the home folder the first time), so the
    // dialog never offers the file just written
    const QString folder = lastBackupFolder_.isEmpty() ? QDir::homePath() : lastBackupFolder_;
    QString chosen = chooseBackupFile(QDir(folder).filePath(QString::fromStdString(files->working.filename().string())));
    if (chosen.isEmpty()) {
        ctx_.messages.ShowInfo(backupSavedText(*files));
        return;
    }
    if (!chosen.endsWith(QStringLiteral(".bkp"), Qt::CaseInsensitive)) chosen += QStringLiteral(".bkp");
    try {
        const BackupFiles copies = copyBackupsTo(*files, chosen.toStdString());
        lastBackupFolder_ = QFileInfo(chosen).absolutePath();
        ctx_.messages.ShowInfo(backupSavedText(copies));
    } catch (const std::exception& e) {
        ctx_.messages.ShowInfo(ui::utf8Text(e.what()) + QStringLiteral("\r\r") + backupSavedText(*files));
    }
}

void ShranjenoPage::BtRestoreClick() {
    const QString chosen = chooseRestoreFile ? chooseRestoreFile() : QString();
    if (chosen.isEmpty()) return;
    if (!ctx_.messages.askYesNo(QString::fromUtf8(texts::RestoreQuestion))) return;
    if (restoreFromBackup(ctx_, chosen.toStdString()) && endProgram) endProgram();
}

void ShranjenoPage::fitColumns() {
    const QFontMetrics fm = view_->fontMetrics();
    auto fit = [&](int column, const QString& sample) {
        const int caption = fm.horizontalAdvance(list_->headerData(column, Qt::Horizontal).toString());
        view_->setColumnWidth(column, std::max(caption, fm.horizontalAdvance(sample)) + 16);
    };
    fit(SavedListModel::C_PARTNER, QStringLiteral("00000"));
    fit(SavedListModel::C_NUMBER, QStringLiteral("000000"));
    fit(SavedListModel::C_SAVED, QStringLiteral("00.00.0000"));
    fit(SavedListModel::C_FROM, QStringLiteral("00.00.0000"));
    fit(SavedListModel::C_TO, QStringLiteral("00.00.0000"));
    fit(SavedListModel::C_AMOUNT, QStringLiteral("000.000.000,00"));
    fit(SavedListModel::C_CURRENCY, QStringLiteral("Valuta"));
    // The title takes what is left, and at least room for a typical title.
    view_->header()->setSectionResizeMode(SavedListModel::C_TITLE, QHeaderView::Stretch);
    view_->header()->setMinimumSectionSize(40);
    view_->setColumnWidth(SavedListModel::C_TITLE, fm.horizontalAdvance(QStringLiteral("Zamudne obresti z revalorizacijo - Spremembe dolga")));

    const QFontMetrics cm = changesView_->fontMetrics();
    auto fitChange = [&](int column, const QString& sample) {
        const int caption = cm.horizontalAdvance(changes_->headerData(column, Qt::Horizontal).toString());
        changesView_->setColumnWidth(column, std::max(caption, cm.horizontalAdvance(sample)) + 24);
    };
    fitChange(SavedChangesModel::C_NUMBER, QStringLiteral("000000"));
    fitChange(SavedChangesModel::C_DATE, QStringLiteral("00.00.0000"));
    fitChange(SavedChangesModel::C_DECREASE, QStringLiteral("000.000.000,00"));
    fitChange(SavedChangesModel::C_INCREASE, QStringLiteral("000.000.000,00"));
    fitChange(SavedChangesModel::C_CURRENCY, QStringLiteral("Valuta"));
}

void ShranjenoPage::reload() {
    if (!ctx_.db.shared) return;
    const auto focused = list_->numberAt(view_->currentIndex());
    try {
        list_->setEntries(records::readSavedList(*ctx_.db.shared));
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
        return;
    }
    view_->expandAll();
    QModelIndex current = focused ? list_->indexOfNumber(*focused) : QModelIndex();
    if (!current.isValid()) {
        const auto rows = list_->calculationRows();
        if (!rows.empty()) current = rows.front();
    }
    view_->setCurrentIndex(current);
    showChangesOf(current);
}

void ShranjenoPage::showChangesOf(const QModelIndex& current) {
    std::vector<records::SavedDebtChange> rows;
    if (const auto number = list_->numberAt(current); number && ctx_.db.shared) {
        try {
            rows = records::readSavedDebtChanges(*ctx_.db.shared, *number);
        } catch (const std::exception& e) {
            ctx_.messages.showError(QString::fromUtf8(e.what()));
        }
    }
    changes_->setRows(std::move(rows));
    footer_->setText(SavedChangesModel::C_DECREASE, QString::fromStdString(formatAmount(changes_->sumDecrease(), 2)));
    footer_->setText(SavedChangesModel::C_INCREASE, QString::fromStdString(formatAmount(changes_->sumIncrease(), 2)));
}

void ShranjenoPage::IzracuniViewDblClick(const QModelIndex& index) {
    const auto number = list_->numberAt(index);
    if (!number || !loadCalculation) return;
    loadCalculation(*number);
}

void ShranjenoPage::deleteFocused() {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    if (list_->isGroup(current)) {
        ctx_.messages.ShowInfo(QStringLiteral("Brisanje ni dovoljeno!"));
        return;
    }
    const auto number = list_->numberAt(current);
    if (!number || !ctx_.db.shared) return;
    if (!ctx_.messages.askYesNo(QStringLiteral("Ali res želite izbrisati shranjeni izračun?"))) return;
    try {
        records::deleteSavedCalculation(*ctx_.db.shared, *number);
    } catch (const store::StoreError& e) {
        // As for every conflict between workstations: a row someone else removed first is
        // reported and the list re-read; any other refusal is shown with its own text.
        if (e.code() == store::ErrorCode::RecordChanged) ctx_.messages.showWarning(QString::fromUtf8(records::ChangedRefreshText));
        else ctx_.messages.showError(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    // The calculation after the deleted one takes the focus.
    const auto rows = list_->calculationRows();
    std::optional<std::int64_t> next;
    for (size_t i = 0; i < rows.size(); ++i)
        if (list_->numberAt(rows[i]) == number) {
            if (i + 1 < rows.size()) next = list_->numberAt(rows[i + 1]);
            else if (i > 0) next = list_->numberAt(rows[i - 1]);
        }
    view_->setCurrentIndex(next ? list_->indexOfNumber(*next) : QModelIndex());
    reload();
}

void ShranjenoPage::navigate(ui::NavButton button) {
    if (button == ui::NavButton::Delete) {
        deleteFocused();
        return;
    }
    if (button == ui::NavButton::Refresh) {
        reload();
        return;
    }
    const auto rows = list_->calculationRows();
    if (rows.empty()) return;
    const auto number = list_->numberAt(view_->currentIndex());
    int at = -1;
    for (size_t i = 0; number && i < rows.size(); ++i)
        if (list_->numberAt(rows[i]) == number) at = static_cast<int>(i);
    const int last = static_cast<int>(rows.size()) - 1;
    switch (button) {
        case ui::NavButton::First: at = 0; break;
        case ui::NavButton::Prior: at = std::max(0, at - 1); break;
        case ui::NavButton::Next: at = std::min(last, at + 1); break;
        case ui::NavButton::Last: at = last; break;
        default: return;
    }
    view_->setCurrentIndex(rows[static_cast<size_t>(at)]);
    view_->scrollTo(rows[static_cast<size_t>(at)]);
}

bool ShranjenoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            deleteFocused();
            return true;
        }
    }
    return BasePage::eventFilter(watched, event);
}

}  // namespace orv::app
