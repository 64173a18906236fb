#pragma once
// What the sales list and the purchase-entries list share, window and editor alike: the filters,
// the grid with its total, the editor opened to include (it stays open for the next entry) or to
// alter the entry as loaded, the delete. Each window's unit gives its .ui; the controls are found
// by the names the two share ("mseNumDoc", "cbbOrdem", ...) and by the partner's own names.
#include "reports/sales/RelacaoLancamentos.h"
#include "foundation/windows/RelatorioBase.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QLabel;
class QTableView;
class QPlainTextEdit;
class TDBZLookUpEdit;

namespace orv::relatorios::relacao {

class TEditorRelacao;

class TJanelaRelacao : public TfrmRelatorio {
    Q_OBJECT
public:
    TJanelaRelacao(TRelacao r, QWidget* parent = nullptr);
    void CarregaLancamentos();
    void btnLimparClick();
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    const TModeloLancamentos* Modelo() const { return m_modelo; }

protected:
    // After setupUi: the partner's code edit and lookup, the grid.
    void Inicializa(const QString& codigo, const QString& lookup, const QString& grade);
    virtual TEditorRelacao* CriaEditor() = 0;
    bool ValidaCampos() override;
    void ImprimeRelatorio() override { CarregaLancamentos(); }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Habilita(bool sim);
    void EditaLancamento(int codLanc, const QString& modo);
    TFiltroRelacao FiltroDigitado() const;
    QLineEdit* Edit(const char* nome) const;

    TRelacao m_relacao;
    TModeloLancamentos* m_modelo = nullptr;
    QTableView* m_grade = nullptr;
    QLabel* m_total = nullptr;
    QLineEdit* m_codigo = nullptr;
    TDBZLookUpEdit* m_lookup = nullptr;
    TFiltroRelacao m_filtro;
    bool m_iniciado = false;
};

class TEditorRelacao : public QDialog {
    Q_OBJECT
public:
    TEditorRelacao(TRelacao r, TJanelaRelacao* lista, QWidget* parent = nullptr);
    QString Modo = QStringLiteral("I");
    int CodLanc = 0;
    bool ValidaCampos();
    bool GravaLancamento();
    bool CarregaLancamento();
    void bitConfirmarClick();
    void bitLimparClick();

protected:
    void Inicializa(const QString& codigo, const QString& lookup);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* Edit(const char* nome) const;
    TRelacao m_relacao;
    QPointer<TJanelaRelacao> m_lista;
    QLineEdit* m_codigo = nullptr;
    TDBZLookUpEdit* m_lookup = nullptr;
    QPlainTextEdit* m_obs = nullptr;
    std::optional<TLancamento> m_carregado;
    TLancamento m_validado;
};

// The partner's lookup: customers by name or fantasy name (contains), suppliers by the beginning
// of the name; the typed text bound.
void ConfiguraLookupParceiro(TRelacao r, TDBZLookUpEdit* l, const QString& editCodigo);

}  // namespace orv::relatorios::relacao
