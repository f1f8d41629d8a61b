#pragma once
// "省市代码设置": the provinces and their cities (DMTable2, kind 省市) that the province and city boxes offer.
// Created on first use and kept; closing hides it.
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmSsSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSsSet(QWidget* parent = nullptr);

    static TfrmSsSet* create();
    static TfrmSsSet* instance();
    static void freeForm();

    // What showing the form runs: position, size, provinces and the first one's cities.
    void FormShow();
    void loadProvinces();
    void loadCities();
    void lstSClick();
    void btAddClick();
    void btModifyClick();
    void btDelClick();
    void btSureClick();
    void Button1Click();

    bool panelOpen() const;

    QComboBox* CoS = nullptr;
    QListWidget* lstS = nullptr;
    QLabel* lblOldSx = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDel = nullptr;
    QPushButton* btModify = nullptr;
    QPushButton* Button2 = nullptr;
    QFrame* panelInput = nullptr;
    QLineEdit* txtNewS = nullptr;
    QLineEdit* txtNewSx = nullptr;
    QPushButton* btSure = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openPanel(bool addMode, const QString& city);
    void closePanel();
    void selectProvince(const QString& province);

    bool m_addMode = true;
};
