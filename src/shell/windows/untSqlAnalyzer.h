#pragma once
// "Analisador de Consultas SQL": the support staff's query tool. Runs the text (or its selection)
// on a connection of its own inside a transaction that the user commits or rolls back; closing the
// window rolls back what was not committed.
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmSqlAnalyzer;
}
namespace orv {
class TSessaoSQL;
}
class QSqlQueryModel;
class TDBZList;

class TfrmSqlAnalyzer : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSqlAnalyzer(QWidget* parent = nullptr);
    ~TfrmSqlAnalyzer() override;

    void ExecutarClick();
    void ConfirmaTransacaoClick();
    void CancelaTransacaoClick();
    void ListarClick();
    void AlternarClick();
    void GridColunaClick();
    void AbrirClick();
    void SalvarClick();
    void NovaConsultaClick();
    // File work without the dialogs (the dialogs choose the name, then call these).
    void AbreArquivo(const QString& arquivo);
    // false when refused (an existing name without an open file).
    bool SalvaComo(const QString& arquivo);

    bool EmTransacao() const;
    QString ArquivoAberto() const { return m_arquivo; }
    bool Alterado() const { return m_alterado; }
    QSqlQueryModel* Resultado() const { return m_modelo; }

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool PerguntaSalvar();
    void LimpaResultado();
    orv::TSessaoSQL& Sessao();
    Ui::TfrmSqlAnalyzer* ui;
    std::unique_ptr<orv::TSessaoSQL> m_sessao;
    QSqlQueryModel* m_modelo;
    TDBZList* DBList1;
    QString m_arquivo;
    bool m_temArquivo = false;
    bool m_alterado = false;
    bool m_resultadoVisivel = true;
    bool m_linhas = true;
};

extern TfrmSqlAnalyzer* frmSqlAnalyzer;
