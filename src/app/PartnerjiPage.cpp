#include "app/PartnerjiPage.h"
#include "ui/ColumnFit.h"

#include <QEvent>

#include "records/PartnerTableModel.h"
#include "rates/RateEditRules.h"
#include "records/PartnerFile.h"
#include "records/Partners.h"
#include "records/RecordConflicts.h"
#include "core/InputFile.h"
#include "store/DataSet.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::app {

namespace {

using ui::NavButton;

QString defaultFileDialog(QWidget* parent, const FileDialogRequest& r) {
    QFileDialog dialog(parent, r.title, QString(), r.filter);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

PartnerjiPage::PartnerjiPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPartnerji"), parent) {
    chooseFile = [this](const FileDialogRequest& r) { return defaultFileDialog(this, r); };
    auto* content = new QWidget(this);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    group_ = new QGroupBox(QStringLiteral(" Poslovni partnerji "), content);
    group_->setObjectName(QStringLiteral("PartnerjiGB"));
    auto* form = new QGridLayout(group_);
    form->setVerticalSpacing(4);
    int row = 0;
    auto line = [&](const char* field, const QString& caption, int width) {
        auto* e = new QLineEdit(group_);
        e->setObjectName(QStringLiteral("Partner") + QLatin1String(field));
        if (width > 0) e->setMaxLength(width);
        auto* l = new QLabel(caption, group_);
        l->setBuddy(e);
        form->addWidget(l, row, 0);
        form->addWidget(e, row++, 1);
        lines_[field] = e;
        connect(e, &QLineEdit::textEdited, this, [this, f = std::string(field)](const QString& t) { fieldEdited(f, t); });
    };
    auto text = [&](const char* field, const QString& caption) {
        auto* e = new QPlainTextEdit(group_);
        e->setObjectName(QStringLiteral("Partner") + QLatin1String(field));
        e->setTabChangesFocus(true);
        e->setFixedHeight(48);
        auto* l = new QLabel(caption, group_);
        l->setBuddy(e);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        form->addWidget(l, row, 0);
        form->addWidget(e, row++, 1);
        texts_[field] = e;
        connect(e, &QPlainTextEdit::textChanged, this, [this, e, f = std::string(field)] { fieldEdited(f, e->toPlainText()); });
    };
    line("Sifra", QStringLiteral("Šifra"), 0);
    lines_["Sifra"]->setReadOnly(true);  // the database numbers a partner
    lines_["Sifra"]->setMaximumWidth(90);
    text("KNaziv", QStringLiteral("Naziv"));
    text("DNaziv", QStringLiteral("Dolgi\nnaziv"));
    line("Ulica", QStringLiteral("Ulica"), 100);
    line("Kraj", QStringLiteral("Kraj"), 100);
    line("Oseba", QStringLiteral("Oseba za stik"), 100);
    line("Racun", QStringLiteral("Bančni račun"), 25);
    line("Tel", QStringLiteral("Telefon"), 25);
    line("Fax", QStringLiteral("Fax"), 25);
    line("Email", QStringLiteral("Email"), 100);
    line("Davcna", QStringLiteral("Davčna številka"), 10);
    line("Drzava", QStringLiteral("Država"), 100);

    btIzvoz_ = new QPushButton(QStringLiteral("Izvoz partnerjev"), group_);
    btIzvoz_->setObjectName(QStringLiteral("BtIzvoz"));
    btIzvoz_->setToolTip(QStringLiteral("Izvoz podatkov o partnerjih v CSV datoteko"));
    btUvoz_ = new QPushButton(QStringLiteral("Uvoz partnerjev"), group_);
    btUvoz_->setObjectName(QStringLiteral("BtUvoz"));
    btUvoz_->setToolTip(QStringLiteral("Uvoz podatkov o partnerjih iz CSV datoteke"));
    auto* buttons = new QHBoxLayout;
    // set outright: inside a grid whose two spacings differ a row would get none
    buttons->setSpacing(std::max(6, group_->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, group_)));
    buttons->addWidget(btIzvoz_);
    buttons->addWidget(btUvoz_);
    form->addLayout(buttons, row++, 0, 1, 2);
    form->setRowStretch(row, 1);
    connect(btIzvoz_, &QPushButton::clicked, this, &PartnerjiPage::BtIzvozClick);
    connect(btUvoz_, &QPushButton::clicked, this, &PartnerjiPage::BtUvozClick);

    nav_ = new ui::NavigatorWidget(
        QStringLiteral("PartnerNavigator"),
        {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert, NavButton::Delete, NavButton::Post,
         NavButton::Cancel, NavButton::Refresh},
        content,
        {{NavButton::First, QStringLiteral("Prvi partner")},
         {NavButton::Prior, QStringLiteral("Predhodni partner")},
         {NavButton::Next, QStringLiteral("Naslednji partner")},
         {NavButton::Last, QStringLiteral("Zadnji partner")},
         {NavButton::Insert, QStringLiteral("Novi partner")},
         {NavButton::Delete, QStringLiteral("Izbriši partnerja")},
         {NavButton::Post, QStringLiteral("Shrani spremembe")},
         {NavButton::Cancel, QStringLiteral("Prekliči spremembe")},
         {NavButton::Refresh, QStringLiteral("Osveži")}});
    connect(nav_, &ui::NavigatorWidget::clicked, this, &PartnerjiPage::PartnerNavigatorButtonsButtonClick);
    left->addWidget(group_, 1);
    left->addWidget(nav_);

    model_ = new records::PartnerTableModel(records::partnerPageColumns(), this);
    view_ = new QTableView(content);
    view_->setObjectName(QStringLiteral("PartnerjiView"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setTabKeyNavigation(false);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    // The texts share the room the window gives the grid by what they hold (fitColumns), so a
    // long name is shown whole while an empty column stays narrow.
    view_->setColumnWidth(model_->columnOf("Sifra"), 48);
    view_->setColumnWidth(model_->columnOf("Drzava"), 70);
    view_->viewport()->installEventFilter(this);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onGridRowChanged(current.row()); });

    layout->addLayout(left, 0);
    layout->addWidget(view_, 1);
    group_->setFixedWidth(330);
    setContent(content);
    setEnabled(false);  // until the tables are open
}

PartnerjiPage::~PartnerjiPage() = default;

QWidget* PartnerjiPage::editor(const std::string& field) const {
    if (auto it = lines_.find(field); it != lines_.end()) return it->second;
    if (auto it = texts_.find(field); it != texts_.end()) return it->second;
    return nullptr;
}

void PartnerjiPage::afterStart() {
    ds_ = ctx_.db.find("Partnerji");
    if (!ds_) return;
    bind();
    setEnabled(true);
}

void PartnerjiPage::bind() {
    ds_->onNewRecord = records::TPartnerNewRecord;
    records::attachPartnerEditError(*ds_, ctx_.messages);
    // the data set moves under the page (start-up positions it, a conflict re-reads it)
    ds_->afterScroll = [this](store::DataSet&) { showCurrent(); };
    ds_->afterRefresh = [this](store::DataSet&) {
        reloadGrid();
        showCurrent();
    };
    ds_->afterOpen = [this](store::DataSet&) { reloadGrid(); };
    reloadGrid();
    showCurrent();
}

void PartnerjiPage::reloadGrid() {
    if (!ds_) return;
    const QSignalBlocker block(view_->selectionModel());
    model_->loadFrom(*ds_);
    fitColumns();
}

bool PartnerjiPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return BasePage::eventFilter(watched, event);
}

void PartnerjiPage::fitColumns() { ui::fitColumnsToContent(view_, {model_->columnOf("Sifra"), model_->columnOf("Drzava")}); }

void PartnerjiPage::showCurrent() {
    if (!ds_ || showing_) return;
    showing_ = true;
    const bool record = ds_->active() && (ds_->state() == store::DataSetState::Insert || ds_->recNo() >= 0);
    for (auto& [field, e] : lines_) {
        const QSignalBlocker block(e);
        e->setText(record ? QString::fromStdString(ds_->field(field).asText()) : QString());
        e->setEnabled(record);
    }
    for (auto& [field, e] : texts_) {
        const QSignalBlocker block(e);
        e->setPlainText(record ? QString::fromStdString(ds_->field(field).asText()) : QString());
        e->setEnabled(record);
    }
    {
        const QSignalBlocker block(view_->selectionModel());
        const int row = ds_->state() == store::DataSetState::Insert ? -1 : ds_->recNo();
        if (row >= 0 && row < model_->rowCount()) {
            view_->selectionModel()->setCurrentIndex(model_->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view_->scrollTo(model_->index(row, 1));
        } else {
            view_->selectionModel()->clear();
        }
    }
    showing_ = false;
}

void PartnerjiPage::fieldEdited(const std::string& field, const QString& text) {
    if (!ds_ || showing_ || !ds_->active()) return;
    try {
        if (ds_->state() == store::DataSetState::Browse) {
            if (ds_->recNo() < 0) return;
            if (!ds_->edit()) {  // locked elsewhere, or changed meanwhile: the conflict handler has spoken
                showCurrent();
                return;
            }
        }
        ds_->setField(field, text.isEmpty() ? store::Value() : store::Value(text.toStdString()));
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
        showCurrent();
    }
}

bool PartnerjiPage::leaveRecord() {
    if (!ds_ || !ds_->active()) return false;
    if (ds_->state() == store::DataSetState::Browse) return true;
    try {
        if (!ds_->post()) return false;
        reloadGrid();
        showCurrent();
        emit partnersChanged();
        return true;
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
        return false;
    }
}

void PartnerjiPage::onGridRowChanged(int row) {
    if (!ds_ || showing_ || row < 0) return;
    if (row == ds_->recNo() && ds_->state() != store::DataSetState::Insert) return;
    const std::optional<int> sifra = model_->sifraAt(row);
    if (!leaveRecord()) {
        showCurrent();  // the grid goes back to the partner still being edited
        return;
    }
    // after a post the rows may have moved; the partner chosen is found by its number
    if (sifra && ds_->locate("Sifra", store::Value(*sifra))) showCurrent();
}

void PartnerjiPage::PartnerNavigatorButtonsButtonClick(NavButton button) {
    if (!ds_ || !ds_->active()) return;
    try {
        switch (button) {
            case NavButton::First:
            case NavButton::Prior:
            case NavButton::Next:
            case NavButton::Last:
                if (!leaveRecord()) return;
                if (button == NavButton::First) ds_->first();
                if (button == NavButton::Prior) ds_->prior();
                if (button == NavButton::Next) ds_->next();
                if (button == NavButton::Last) ds_->last();
                break;
            case NavButton::Insert:
                if (!leaveRecord()) return;
                ds_->append();
                break;
            case NavButton::Delete:
                deletePartner();  // the navigator's own delete never runs
                return;
            case NavButton::Post:
                leaveRecord();
                return;
            case NavButton::Cancel:
                ds_->cancel();
                break;
            case NavButton::Refresh:
                if (!leaveRecord()) return;
                ds_->refresh();
                break;
        }
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    showCurrent();
}

void PartnerjiPage::deletePartner() {
    if (ds_->state() == store::DataSetState::Insert) {  // a partner not yet saved is only dropped
        ds_->cancel();
        showCurrent();
        return;
    }
    if (ds_->recNo() < 0) return;
    const std::int64_t sifra = ds_->field("Sifra").asInt();
    if (records::partnerInUse(*ctx_.db.shared, sifra)) {
        ctx_.messages.ShowInfo(QString::fromUtf8(records::PartnerInUseText));
        return;
    }
    if (!ctx_.messages.askYesNo(QString::fromUtf8(records::DeletePartnerQuestion))) return;
    if (ds_->state() == store::DataSetState::Edit) ds_->cancel();
    if (ds_->remove()) emit partnersChanged();
    reloadGrid();
    showCurrent();
}

void PartnerjiPage::BtIzvozClick() {
    if (!ds_) return;
    const QString file = chooseFile({true, QStringLiteral("Izvoz podatkov o partnerjih"), QStringLiteral("Izvozna datoteka partnerjev (*.csv)"),
                                     QStringLiteral("csv")});
    if (file.isEmpty()) return;
    if (!leaveRecord()) return;  // what the user sees is what the file gets
    try {
        const size_t n = records::exportPartners(*ctx_.db.shared, file.toStdString());
        ctx_.messages.ShowInfo(QString::fromStdString(records::partnersExportedText(n, file.toStdString())));
    } catch (...) {
        ctx_.messages.ShowInfo(QString::fromStdString(records::partnerFileErrorText(std::current_exception())));
    }
}

void PartnerjiPage::BtUvozClick() {
    if (!ds_) return;
    const QString file = chooseFile({false, QStringLiteral("Uvoz podatkov o partnerjih"), QStringLiteral("Uvozna datoteka partnerjev (*.csv)"),
                                     QStringLiteral("csv")});
    if (file.isEmpty()) return;
    importFile(file);
}

void PartnerjiPage::importFile(const QString& file) {
    // The file is read and checked whole first: a file at fault is refused before the question,
    // and the register is not touched.
    std::vector<records::PartnerRow> rows;
    try {
        rows = records::parsePartnerFile(readInputFile(file.toStdString()));
    } catch (const InputFileError& e) {
        ctx_.messages.ShowInfo(QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        ctx_.messages.ShowInfo(QString::fromStdString(records::partnerFileErrorText(std::current_exception())));
        return;
    }
    if (!ctx_.messages.askYesNo(QString::fromUtf8(records::ImportQuestion))) return;
    // A file with only its header line would delete every partner: that is asked on its own.
    if (rows.empty() && !ctx_.messages.askYesNo(QString::fromUtf8(records::EmptyImportQuestion))) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure, done;
    try {
        ds_->close();  // the import needs the table to itself
        const size_t n = records::importPartnerRows(*ctx_.db.shared, rows, true);
        done = QString::fromStdString(records::partnersImportedText(n, file.toStdString()));
    } catch (...) {
        failure = QString::fromStdString(records::partnerFileErrorText(std::current_exception()));
    }
    // In every case the table comes back, on its first partner.
    try {
        ds_->open();
        ds_->first();
    } catch (const std::exception& e) {
        if (failure.isEmpty()) failure = QString::fromUtf8(e.what());
    }
    reloadGrid();
    showCurrent();
    QApplication::restoreOverrideCursor();
    emit partnersChanged();
    if (!failure.isEmpty()) ctx_.messages.ShowInfo(failure);
    else if (!done.isEmpty()) ctx_.messages.ShowInfo(done);
}

}  // namespace orv::app
