#pragma once
// "Cadastro de Cartas de Cobrança" (module 166): the texts of the collection letters, each with its
// escalation level, included, changed, deleted, looked up and listed.
#include <QWidget>

namespace Ui {
class TfrmCCobranca;
}
class QAction;
class TDBZList;

class TfrmCCobranca : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCCobranca(QWidget* parent = nullptr);
    ~TfrmCCobranca() override;

    QString Modo;   // "I", "A", "E", "P" or empty

    void HabilitaDados(bool Habilita);
    void HabilitaChave(bool Habilita);
    void HabilitaBotoes(bool Habilita);
    void LimpaDados();
    bool CarregaCarta();
    bool ValidaCarta();
    void GravaCarta();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnListarClick();
    Ui::TfrmCCobranca* ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Operacao(const QString& modo, const QString& texto);
    TDBZList* dblLista = nullptr;
    bool m_permissoes = false;
};

extern TfrmCCobranca* frmCCobranca;
