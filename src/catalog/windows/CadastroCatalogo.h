#pragma once
// The pattern every catalogue registry window follows: five operations on a toolbar and a menu,
// a mode on the status line, a code field, a name looked up by its beginning, Confirmar and Limpar.
// Each window (untMontadoras, untModelos ...) lays out its own controls in its .ui file and hands
// this base the names of the ones that play each part.
#include "catalog/Cadastros.h"
#include "foundation/windows/JanelaFechamento.h"

#include <QMainWindow>
#include <functional>

class QLineEdit;
class QComboBox;
class QTableWidget;
class QAbstractButton;
class TDBZList;

// Takes part in closing the program: a record typed or changed and not yet confirmed is offered
// for saving.
class TfrmCadastroCatalogo : public QMainWindow, public orv::IJanelaFechamento {
    Q_OBJECT
public:
    explicit TfrmCadastroCatalogo(QWidget* parent = nullptr);

    QString Modo;           // "I", "A", "E", "P" or empty
    QString ModoEscolhido;  // descriptions: the mode of the last operation button
    // Rights of the logged user; tests replace it.
    std::function<bool(int modulo, const QString& coluna)> Direito;
    // The generic list behind "Listar".
    TDBZList* dblLista = nullptr;

    bool TemAlteracoesPendentes() const override;
    void SalvaAlteracoes() override;
    void DescartaAlteracoes() override;

public slots:
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnListarClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnIncluirApelidosClick();
    void btnExcluirApelidosClick();

protected:
    struct TConfigCadastro {
        orv::TCadastro Cadastro;
        int Modulo = 0;
        QString Codigo;        // object name of the code field
        QString Nome;          // object name of the name field
        QString Apelido;       // groups: short name
        QString CodMon, DesMon;            // models: maker
        QString CodGru, DesGru, CodSubGru, DesSubGru, Aplicacao;  // descriptions
        QString MargIni, MargFin;          // manufacturers
        QString SelectLista;   // the list's statement (columns: code first)
        QStringList ColunasLista;
        QString TituloLista;
        QStringList CabecalhoLista;  // the list's print header lines
        QString TituloBusca;   // lookup window caption
    };
    void Inicia(const TConfigCadastro& c);
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void CarregaApelidos();

private:
    void Operacao(const QString& status, const QString& modo);
    void Limpa();
    void Habilita(bool sim);
    bool CarregaPorCodigo();
    void BuscaPorNome(QLineEdit* campo, const QString& coluna);
    // Lookup of a detail name (maker, group, subgroup): fills its code and name; false when none chosen.
    bool BuscaLookup(QLineEdit* codigo, QLineEdit* nome, const QString& tabela, const QString& colCodigo, const QString& colNome,
                     const QString& titulo, const QString& caption);
    bool Valida();
    bool Grava();
    orv::TRegistroCadastro Registro() const;
    QLineEdit* Campo(const QString& nome) const;
    QWidget* CampoFalha(const QString& campo) const;
    bool BuscaNomePorCodigo(QLineEdit* codigo, QLineEdit* nome, const QString& tabela, const QString& colCodigo,
                            const QString& colNome);
    // What the fields held when the window was cleared or a record loaded.
    QString Instantaneo() const;
    void MarcaInicio();
    TConfigCadastro m_c;
    QString m_inicio;
    bool m_carregado = false;
    QString m_chave;  // code of the record loaded: Alteração and Exclusão act on it only
    orv::TRegistroCadastro m_lido;   // the record as loaded: what a change is written over
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_nome = nullptr;
};

// The alias dialog of the descriptions window.
class TfrmEditaApelidosPro;
