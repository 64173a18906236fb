#pragma once
// Test databases: a copy of the template database (built once per test run from the schema
// script) opened as the shared connection, on the embedded engine or on the private server,
// as the environment of the test says (ORVALIS_TEST_MODO, ORVALIS_TEST_SERVIDOR).
#include "foundation/Dialogos.h"
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orvteste {

// True when this run targets the private Firebird server.
bool ModoServidor();
// "127.0.0.1/3057" from ORVALIS_TEST_SERVIDOR; empty when not set.
QString EnderecoServidor();
// Path of the template database; builds one in a temporary folder when the run gave none.
QString ArquivoModelo();

class TBancoTeste {
public:
    TBancoTeste();   // copies the template and opens it as "zcnOrvalis"
    ~TBancoTeste();
    orv::TParametrosConexao Parametros() const { return m_param; }
    QSqlDatabase db() const;
    // Another connection to the same database (a second workstation).
    QSqlDatabase AbreOutra(const QString& nome);
    QString Pasta() const { return m_pasta.path(); }
    QString Arquivo() const { return m_arquivo; }

private:
    QTemporaryDir m_pasta;
    QString m_arquivo;
    orv::TParametrosConexao m_param;
    QStringList m_outras;
};

// Dialogs answered by the test: messages are recorded; questions take the queued answers
// (false when none is queued).
class TDialogosRoteiro : public orv::IDialogos {
public:
    struct TMensagem {
        QString Texto;
        orv::TTipoMensagem Tipo;
    };
    std::vector<TMensagem> Mensagens;
    QStringList Perguntas;
    std::vector<bool> Respostas;

    void Mensagem(const QString& texto, orv::TTipoMensagem tipo) override { Mensagens.push_back({texto, tipo}); }
    bool Pergunta(const QString& texto) override {
        Perguntas << texto;
        if (Respostas.empty()) return false;
        const bool r = Respostas.front();
        Respostas.erase(Respostas.begin());
        return r;
    }
    QStringList Textos() const {
        QStringList l;
        for (const auto& m : Mensagens) l << m.Texto;
        return l;
    }
};

// Base for suites that need a database: name them ...Db so that the server run picks them up.
class BancoTesteDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TBancoTeste> banco;
    TDialogosRoteiro dialogos;
};

// Waits until the database's next transaction number stays put for a while (the engine's garbage
// collector, which takes numbers of its own, has finished); false after a generous limit.
bool EsperaBancoQuieto(QSqlDatabase db = orv::zcnOrvalis());

// Reads a golden file under tests/golden; with ORVALIS_ATUALIZA_GOLDEN=1 writes `atual` there first.
QByteArray Golden(const QString& nome, const QByteArray& atual);

// Folders of the source tree's test files. Kept out of the compile line of every test so that a
// second checkout in another folder reuses the compiler cache.
QString DirGolden();
QString DirTestes();

}  // namespace orvteste
