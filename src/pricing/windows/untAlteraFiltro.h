#pragma once
// The frame of the bulk changes by filter: the "Filtro" panel (only the fields of the member),
// the "Alterações" panel the member fills with its change fields, "&Executar" running the checks,
// the questions and the change, and the clearing after a success. Each member is a small class
// over this one (untAlteraPrecos.h, untAlteraFiscais.h, untAlteraProdutos.h).
#include "pricing/AlteracaoFiltro.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class TfrmAlteraFiltro;
}
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class TDBZLookUpEdit;

namespace orv {

class TfrmAlteraFiltro : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAlteraFiltro(TMembroAlteracao Membro, QWidget* parent = nullptr);
    ~TfrmAlteraFiltro() override;

    TFiltroAlteracao Filtro() const;
    bool FiltroVazio() const { return orv::FiltroVazio(Filtro(), m_membro); }
    // Empties the filter fields but those of Mantem (cfGrupo | ...) and puts the focus on the maker.
    void LimpaFiltro(unsigned Mantem);
    // Every field of the window emptied, every list without a choice, every box unticked.
    void LimpaCampos();
    void Executar();

protected:
    // The member's checks of its change fields (the frame's step 5).
    virtual std::optional<TFalhaAlteracao> ChecaMembro() { return std::nullopt; }
    // The change, once every check and question passed. Throws on failure (rolled back).
    virtual void ExecutaAlteracao() = 0;
    // The order of checks and questions; the frame's by default.
    virtual void Sequencia();
    // The failure text put before the error's words.
    QString m_falha;

    // Shows the refusal and focuses its field; true when there was one.
    bool MostraFalha(const std::optional<TFalhaAlteracao>& f);
    std::optional<TFalhaAlteracao> Valida(bool ExigeFiltro = true);
    // The success message, or that no product matched, with how many were left alone and why.
    // True when something was changed.
    bool Conclui(const TResultadoFiltro& r, const QString& Sucesso, const QString& Motivo = QString());
    // The member's statement over the filter (and its audit), run off the window's thread with the
    // progress window and its "Cancelar"; the product-by-product members hand their block writer.
    TResultadoFiltro Altera(const TComandoPreco& Comando, const std::optional<TAuditoriaAlteracao>& Auditoria = {});
    TResultadoFiltro AlteraPorProduto(const std::function<TAlteraBloco(QSqlDatabase)>& Bloco, int PorBloco);
    TTextosAuditoria TextosAuditoria() const;

    // Change fields, placed in the "Alterações" grid.
    QGridLayout* Alteracoes() const;
    QLineEdit* NovoValor(const char* Nome, const QString& Rotulo, int Linha, int Coluna, const QString& Sufixo = QString(),
                         bool Negativo = true, bool PermiteVazio = true);
    QCheckBox* NovaMarca(const char* Nome, const QString& Rotulo, int Linha, int Coluna);
    QComboBox* NovaLista(const char* Nome, const QStringList& Itens, int Linha, int Coluna, int Largura = 1);
    QLineEdit* Edit(const char* Nome) const;
    void MostraLimpar();
    // Ends the construction of a member: navigation keys over every field, sizes, the first focus.
    void FinalizaMontagem();

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

    std::unique_ptr<Ui::TfrmAlteraFiltro> m_ui;
    TMembroAlteracao m_membro;

private:
    QList<QPair<TDBZLookUpEdit*, QLineEdit*>> m_buscas;
};

}  // namespace orv
