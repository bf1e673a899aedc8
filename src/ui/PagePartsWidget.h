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

namespace orv::ui::parts {

QLineEdit* amountEdit(const char* name, const QString& text, QWidget* parent);
QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent);
QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent);
QPushButton* button(const char* name, const QString& text, QWidget* parent);
QGroupBox* groupBox(const char* name, const QString& title, QWidget* parent);
// A group of radio buttons (checked: the index chosen), laid out in the given number of columns.
QGroupBox* radioGroup(const char* name, const QString& title, const QStringList& options, int checked, QWidget* parent, int columns = 1);
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);
// A frame for content that another part of the program fills.
QGroupBox* contentFrame(const char* name, const QString& title, QWidget* parent);

}  // namespace orv::ui::parts
