// Small builders for the controls of the pages, so every page names and formats its
// controls the same way (objectName = the control's name in the design).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <initializer_list>

class QButtonGroup;
class QHBoxLayout;

namespace orv::ui::parts {

QLineEdit* amountEdit(const char* name, const QString& text, QWidget* parent);
QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent);
QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent);
QPushButton* button(const char* name, const QString& text, QWidget* parent);
QGroupBox* groupBox(const char* name, const QString& title, QWidget* parent);
// A titled group of radio buttons named <name>0, <name>1, ... in the given number of columns,
// Enter moving on from each; the button group (<name>Group, id = index) is put in *group when
// asked for. checked: the index chosen.
QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QWidget* parent,
                      QButtonGroup** group = nullptr, int columns = 1);
// A label whose mnemonic and click go to buddy.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);
// The row under a form's inputs: "Partner", the partner box taking the spare width, the buttons
// that belong to the box, then, a little apart, the other buttons; the platform's spacing
// between all of them.
QHBoxLayout* buttonRow(QWidget* partner, std::initializer_list<QWidget*> withPartner, std::initializer_list<QWidget*> others,
                       QWidget* parent);
// A frame for content that another part of the program fills.
QGroupBox* contentFrame(const char* name, const QString& title, QWidget* parent);

}  // namespace orv::ui::parts
