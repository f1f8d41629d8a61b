#pragma once
// "棠鹭软件-字典管理": the drop-down dictionaries of one template or of all templates (id 0), their names and
// values, kept in an editable grid. Frees itself when closed.
#include "core/Dictionaries.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

// The values of one dictionary name, edited in place; one changed or new row waits to be posted.
class DictValuesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColID, ColName, ColValue, ColTemplate, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void reset(const QList<DictRow>& rows);
    // Appends a row waiting to be posted.
    int append(const DictRow& row);
    const DictRow& row(int r) const { return m_rows[r]; }
    void removeAt(int r);
    bool hasPending() const { return m_pending >= 0; }
    // Stores the waiting row; false with the error when the database refuses it.
    bool post(QString& error);
    void setTemplateColumnEditable(bool on) { m_templateEditable = on; }

signals:
    void refused(const QString& text);

private:
    QList<DictRow> m_rows;
    int m_pending = -1;
    bool m_templateEditable = true;
};

class Tfm_DMConfig : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_DMConfig(QWidget* parent = nullptr);
    ~Tfm_DMConfig() override;

    // The template to work on (below 1: all templates) and a name to select; set before showing.
    void setTemplate(int checkTypeId, const QString& dictionaryName = QString());
    int currentTemplateId() const { return m_checkTypeId; }

    void FormShow();
    void Co_CheckTypeChange();
    void loadNames();
    void loadValues();
    void btAddClick();
    void btNewContentClick();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // Posts a waiting change; false when it was refused.
    bool postPending();

    QComboBox* Co_CheckType = nullptr;
    QListWidget* listBoxNames = nullptr;
    QComboBox* edtNewName = nullptr;
    QPushButton* btAdd = nullptr;
    QLabel* lbValueHave = nullptr;
    QTableView* DBGrid1 = nullptr;
    QCheckBox* ckCommon = nullptr;
    QPushButton* btNewContent = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* btClose = nullptr;
    DictValuesModel* values() const { return m_values; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString selectedName() const;

    DictValuesModel* m_values = nullptr;
    int m_checkTypeId = 0;
    QString m_selectName;
    bool m_shown = false;
    bool m_loadingNames = false; // the name list is being filled; its current item follows without a reload
};
