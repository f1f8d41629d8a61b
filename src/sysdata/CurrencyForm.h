#pragma once
// "币种设置": the currencies of the bill forms' currency boxes and the short codes printed before amounts.
// Created on first use and kept; closing hides it.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmCom : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCom(QWidget* parent = nullptr);

    // The one instance, created when missing; instance() only looks.
    static TfrmCom* create();
    static TfrmCom* instance();
    // The main window's end: the form goes with it.
    static void freeForm();

    void loadList();
    void cb_bizChange();
    void btaddClick();
    void btdelClick();
    void btmodClick();

    QComboBox* cb_biz = nullptr;
    QComboBox* cb_bzCode = nullptr; // hidden, the codes in the order of cb_biz
    QLineEdit* ed_bz = nullptr;
    QLineEdit* ed_jm = nullptr;
    QPushButton* btadd = nullptr;
    QPushButton* btdel = nullptr;
    QPushButton* btmod = nullptr;
    QPushButton* btClose = nullptr;
};
