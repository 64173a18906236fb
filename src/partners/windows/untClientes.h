#pragma once
// Customers: identity and addresses, credit and payment defaults, delivery and billing blocks, the
// allowed payment forms and the linked vehicles, each on a page of its own.
#include "partners/Clientes.h"
#include "partners/windows/CadastroParceiro.h"

#include <functional>

class TDBZLookUpEdit;

namespace Ui {
class TfrmClientes;
}

class TfrmClientes : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget* parent = nullptr);
    ~TfrmClientes() override;

    bool CarregaCliente();
    bool ValidaCliente();
    bool GravaCliente();
    bool btnConfirmarClick() override;
    void CarregaFinalizadoras();
    void btnIncluirFinalizadoraClick();
    void btnExcluirFinalizadoraClick();
    void btnIncluirVeiculoClick();
    void btnExcluirVeiculoClick();
    void btnFichaClick();
    void btnImprimirFichaClick();
    void btnConsultaCNPJClick();
    Ui::TfrmClientes* ui;

protected:
    bool Carrega() override { return CarregaCliente(); }
    // The checks run in ValidaCliente, which shows up to two messages and the questions itself.
    std::optional<orv::TFalhaParceiro> Valida() override { return std::nullopt; }
    bool Grava() override { return GravaCliente(); }
    void LimpaDados() override;
    void HabilitaCodigo(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ConfiguraBuscas();
    orv::TCliente Cliente() const;
    void MostraNomes(bool comoBusca = true);
    void CarregaVeiculos(int codigo);
    // A new customer is checked and saved before a page links something to him; true when stored.
    bool GravaNovoAntes(QWidget* pagina);
    void PaginaEscolhida(int indice);
    class TfraInativacaoClientes* m_inativacao = nullptr;  // present with the right PE5
    struct TBusca {
        TDBZLookUpEdit* Nome;
        QLineEdit* Codigo;
        const char *Tabela, *Colcodigo, *Descricao, *Titulo;
        std::function<QString()> Filtro;   // fixed SQL of the rows offered
        QWidget* Proximo;                   // where Enter on a code found goes
    };
    QList<TBusca> m_buscas;      // the look-ups of the data fields
    QString m_carregado;         // the key loaded; Confirmar acts on it only
    QString m_limiteAnterior;    // the credit limit as loaded
    orv::TCliente m_lido;        // the customer as read at the load
    orv::TCliente m_tela;        // the fields as shown right after the load: Alteração writes what differs
};

extern TfrmClientes* frmClientes;
