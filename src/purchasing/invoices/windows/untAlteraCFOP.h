#pragma once
// "Alterar CFOP de entrada": every invoice of one supplier, header and items, moved from one entry
// CFOP to another purchase CFOP. Checks in the window's order, one question, one transaction.
#include <QWidget>

namespace Ui {
class TfrmAlteraCFOP;
}
class QLineEdit;
class TDBZLookUpEdit;

class TfrmAlteraCFOP : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAlteraCFOP(QWidget* parent = nullptr);
    ~TfrmAlteraCFOP() override;
    Ui::TfrmAlteraCFOP* ui;

    void bitAlterarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool BuscaFornecedor();
    bool BuscaCFOP(QLineEdit* numero, TDBZLookUpEdit* descricao, QLineEdit* chave, bool compras);
    bool Falha(QWidget* campo, const QString& mensagem, bool erro);
};

extern TfrmAlteraCFOP* frmAlteraCFOP;
