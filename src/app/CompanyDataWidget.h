// The content of the group " Podatki o našem podjetju ": the company data of the settings
// record Config (name, address, town, tax number, account) that the company block of a printed
// specification is built from, with save and cancel.
#pragma once

#include "ui/NavigatorWidget.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace orv::store {
class Database;
}

namespace orv::app {

class CompanyDataWidget final : public QWidget {
    Q_OBJECT
public:
    explicit CompanyDataWidget(QWidget* parent = nullptr);

    // The working database whose Config the widget edits; reads the data.
    void attach(store::Database& work);
    void load();  // shows the stored data, dropping what was typed
    bool save();  // false when the data could not be written (the reason was reported)
    bool modified() const { return modified_; }

    // Where a failed write is reported.
    std::function<void(const QString&)> reportError;

    QPlainTextEdit* nazivEdit() const { return naziv_; }
    QLineEdit* naslovEdit() const { return naslov_; }
    QLineEdit* krajEdit() const { return kraj_; }
    QLineEdit* davcnaEdit() const { return davcna_; }
    QLineEdit* ziroracEdit() const { return zirorac_; }
    ui::NavigatorWidget* navigator() const { return nav_; }

signals:
    void saved();

protected:
    // Shown again, the fields read the record again unless something typed waits for saving.
    void showEvent(QShowEvent* event) override;

private:
    void setModified(bool m);

    store::Database* work_ = nullptr;
    QPlainTextEdit* naziv_;
    QLineEdit *naslov_, *kraj_, *davcna_, *zirorac_;
    ui::NavigatorWidget* nav_;
    bool modified_ = false;
    bool loading_ = false;
};

}  // namespace orv::app
