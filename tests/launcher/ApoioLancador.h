#pragma once
// Fixtures of the launcher's tests: a real FTP server on loopback, a release folder signed with the
// maker's tool, an installation with the stand-in management application, and recorders of what
// the window shows.
#include "launcher/Atualizador.h"
#include "launcher/untAbertura.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lancteste {

QByteArray LeArquivo(const QString& caminho);
void GravaArquivo(const QString& caminho, const QByteArray& dados);
// Copy of a stamped program whose stamp now says `versao` (same number of digits as the build's).
void CopiaComVersao(const QString& origem, const QString& destino, const QString& versao);
QString VersaoBuild();
QString VersaoSeguinte();  // the build's number plus one
QStringList ArgumentosRegistrados(const QString& pasta, int esperaMs = 10000);
// A port of the test range (2121-2130) on which nothing listens now.
int PortaLivre();

class TServidorFtp {
public:
    struct TOpcoes {
        bool SemSize = false;
        QString Corta;  // "NOME:BYTES"
    };
    ~TServidorFtp();
    // Starts the server on the first free port of 2121-2130; fails the test when it cannot.
    void Inicia(const QString& raiz, const TOpcoes& opcoes);
    void Para();
    int Porta() const { return m_porta; }

private:
    QProcess m_processo;
    int m_porta = 0;
};

class TAndamentoGravado : public orv::IAndamentoAtualizacao {
public:
    void Situacao(const QString& t) override { Situacoes << t; }
    void MostraProgresso(bool v) override { ProgressoVisivel = v; }
    void Progresso(int p) override { MaiorProgresso = qMax(MaiorProgresso, p); }
    void Erro(const QString& t) override { Erros << t; }
    void Aviso(const QString& t) override { Avisos << t; }
    QStringList Situacoes, Erros, Avisos;
    bool ProgressoVisivel = false;
    int MaiorProgresso = 0;
};

class TDialogosGravados : public orv::IDialogosLancador {
public:
    void Erro(const QString& t) override { Erros << t; }
    void Aviso(const QString& t) override { Avisos << t; }
    QStringList Erros, Avisos;
};

// An installation (program folder) and a release on the update server.
class LancadorFtp : public ::testing::Test {
public:
    static void SetUpTestSuite();
    void SetUp() override;

    QString Programa(const QString& nome = QString()) const;   // program folder
    QString Publicado(const QString& nome = QString()) const;  // server's Atualiza/OrvalisGestao
    // Publishes the stand-in as the management application and the launcher of the given versions.
    void PublicaGestao(const QString& versao);
    void PublicaLancador(const QString& versao);
    void Marcadores(const QStringList& nomes);
    void AssinaVersao();  // the maker's tool signs the published folder
    void IniciaServidor(const TServidorFtp::TOpcoes& opcoes = {});
    orv::TConfigLancador Config() const;
    orv::TResultadoAtualizacao Executa(TAndamentoGravado& andamento);
    orv::TResultadoAtualizacao Executa(TAndamentoGravado& andamento, const orv::TConfigLancador& config);
    // Runs the splash window to its end and returns the dialogs it showed.
    void ExecutaJanela(const orv::TConfigLancador& config, TDialogosGravados& dialogos, bool* iniciou = nullptr);

    static QString s_chaveSecreta;
    static QString s_chavePublica;
    static QTemporaryDir* s_chaves;
    QTemporaryDir m_dir;
    TServidorFtp m_servidor;
    QByteArray m_gestaoOriginal;
};

}  // namespace lancteste
