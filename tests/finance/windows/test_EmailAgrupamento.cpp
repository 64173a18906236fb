// The grouping printout and its e-mail, sent to a small SMTP stand-in on loopback. In the window
// program because rendering the PDF needs fonts (a GUI application).
#include "finance/registros/RelatorioAgrupamento.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

using namespace orv;
using namespace orv::financeiro;

namespace {

// Each test gets its own SMTP script process, which stores what it receives in caixa, while the
// PDF is written to pasta. The seeded data is one group, AG1, made of an invoice and a customer
// credit.
class EmailAgrupamentoDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ASSERT_TRUE(caixa.isValid());
        servidor.setProgram(QStringLiteral("python3"));
        servidor.setArguments({orvteste::DirTestes() + QStringLiteral("/finance/servidor_smtp.py"), caixa.path()});
        servidor.start();
        ASSERT_TRUE(servidor.waitForStarted(30000));
        // The script announces its port as the first line of its output. A read may bring only
        // part of that line, so pieces are joined until the line break arrives or a wait times
        // out. Empty or non-numeric text converts to 0 and fails the check below.
        QByteArray linha;
        while (!linha.contains('\n') && servidor.waitForReadyRead(30000)) linha += servidor.readAllStandardOutput();
        porta = linha.trimmed().toInt();
        ASSERT_GT(porta, 0) << linha.toStdString();
        // Points the program's mail settings at the script, unencrypted and without a password.
        ExecutaSQL("Update Config set EmailServ = 'loja@pecas.com.br', ServSmtp = '127.0.0.1', PortServ = ?, "
                   "NomeFantasia = 'PECAS E CIA', SSL = 'N', TLS = 'N', SenhaSmtp = null",
                   {porta});
        // Mixes both separators on purpose, giving one recipient and two copies.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EMail) values (1, 'JOSE DA SILVA', "
                   "'jose@cliente.com.br; compras@cliente.com.br, financeiro@cliente.com.br')");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'AG1', 150)");
        // DocGrupo ties the data together: AG1 is the group's own document, marked 'GRUPO', and
        // the rows holding 'AG1' are its members. Their values, 160 and -10, add up to its 150.
        // The discount of 5 is on the group's instalment.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DocGrupo, Desconto) values (1, 'AG1', 1, 'AG1', 150, 'GRUPO', 5)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, '77', 160)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DocGrupo) values (1, '77', 1, '77', 160, 'AG1')");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'CRED00000001', -10)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DocGrupo, Especie) values (1, 'CRED00000001', 1, -10, 'AG1', 'CRÉDITO')");
    }
    void TearDown() override {
        // Ends the script's standard input and gives it ten seconds to finish; after that it is
        // killed, so that no process outlives the test.
        servidor.closeWriteChannel();
        if (!servidor.waitForFinished(10000)) {
            servidor.kill();
            servidor.waitForFinished(10000);
        }
        BancoTesteDb::TearDown();
    }
    // The file is written by another process, hence the wait. On a timeout the failure is recorded
    // and an empty array returned, because a fatal assertion cannot be used in a function that
    // returns a value.
    QByteArray Mensagem() {
        QByteArray m;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(caixa.filePath("msg1.eml")); }, 30000));
        QFile f(caixa.filePath("msg1.eml"));
        if (f.open(QIODevice::ReadOnly)) m = f.readAll();
        return m;
    }
    // Declared before the process, so the directories are removed after the process object is
    // destroyed.
    QTemporaryDir caixa, pasta;
    QProcess servidor;
    int porta = 0;
};

TEST_F(EmailAgrupamentoDb, EnviaPdfAoClienteComCopias) {
    // On failure the dialog texts are printed, since they carry the reason.
    ASSERT_TRUE(EnviaRelatorioAgrupamento(1, "JOSE DA SILVA", "AG1", pasta.path(), true)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Email enviado com sucesso!");
    const QByteArray m = Mensagem();
    // envelope: the first address receives it, the others as copies
    EXPECT_TRUE(m.startsWith("jose@cliente.com.br\ncompras@cliente.com.br\nfinanceiro@cliente.com.br\n\n")) << m.left(200).toStdString();
    EXPECT_TRUE(m.contains("To: jose@cliente.com.br")) << m.left(600).toStdString();
    EXPECT_TRUE(m.contains("Cc: compras@cliente.com.br, financeiro@cliente.com.br"));
    // The subject joins the group's number with the NomeFantasia stored in Config.
    EXPECT_TRUE(m.contains("AGRUPAMENTO AG1 - PECAS E CIA"));
    EXPECT_TRUE(m.contains("Agrupamento.pdf"));
    EXPECT_TRUE(m.contains("JVBERi0"));   // the attachment is a PDF ("%PDF-" in base64)
    QFile pdf(pasta.filePath("Agrupamento.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(EmailAgrupamentoDb, FalhasDizemQueOAgrupamentoFoiGravado) {
    // The grouping is already stored when the e-mail is attempted, so each failure must tell the
    // user so.
    const QString gravado = "O agrupamento AG1 foi gravado, mas o e-mail não foi enviado.";
    // addresses with garbage: nothing is sent
    ExecutaSQL("Update Clientes set EMail = 'jose@cliente.com.br; Bcc: outro@x.com' Where CodCli = 1");
    // One bad piece rejects the whole field, even though the first address is valid.
    EXPECT_FALSE(EnviaRelatorioAgrupamento(1, "JOSE DA SILVA", "AG1", pasta.path(), true));
    EXPECT_TRUE(dialogos.Textos().last().startsWith(gravado + "\r\nEndereço de e-mail inválido")) << dialogos.Textos().last().toStdString();
    ExecutaSQL("Update Clientes set EMail = null Where CodCli = 1");
    EXPECT_FALSE(EnviaRelatorioAgrupamento(1, "JOSE DA SILVA", "AG1", pasta.path(), true));
    EXPECT_EQ(dialogos.Textos().last(), gravado + "\r\nCliente sem endereço de e-mail cadastrado!");
    // the mail server is down
    ExecutaSQL("Update Clientes set EMail = 'jose@cliente.com.br' Where CodCli = 1");
    // Listening without a port number lets the system pick a free one. The server closes at the
    // end of the block, which leaves a port where nobody answers.
    int fechada = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        fechada = s.serverPort();
    }
    ExecutaSQL("Update Config set PortServ = ?", {fechada});
    EXPECT_FALSE(EnviaRelatorioAgrupamento(1, "JOSE DA SILVA", "AG1", pasta.path(), true));
    // A failed connection shows two dialogs, the sending error and then the notice about the
    // grouping. Using value() yields an empty text instead of an invalid access if there is only
    // one.
    EXPECT_TRUE(dialogos.Textos().value(dialogos.Textos().size() - 2).startsWith("Ocorreu um erro ao enviar o e-mail"));
    EXPECT_EQ(dialogos.Textos().last(), gravado);
    // Covers all three attempts, as the script was running throughout.
    EXPECT_FALSE(QFile::exists(caixa.filePath("msg1.eml")));
}

TEST(EnderecosEmail, SeparadosPorVirgulaEPontoEVirgula) {
    const struct {
        QString texto;
        QStringList esperado;
        bool erro;
    } casos[] = {
        {"a@x.com; b@y.com.br, c@z.org", {"a@x.com", "b@y.com.br", "c@z.org"}, false},
        {" a@x.com ;; ,", {"a@x.com"}, false},
        {"", {}, true},
        {"a@x.com, nao e email", {}, true},
        {"a@x.com\r\nBcc: b@y.com", {}, true},
        {"<a@x.com>", {}, true},
    };
    for (const auto& c : casos) {
        try {
            EXPECT_EQ(EnderecosEmail(c.texto), c.esperado) << c.texto.toStdString();
            // Reached only when nothing was thrown, so a bad text that gets accepted fails here; a
            // good one that gets refused fails in the handler.
            EXPECT_FALSE(c.erro) << c.texto.toStdString();
        } catch (const EOrvalis&) {
            EXPECT_TRUE(c.erro) << c.texto.toStdString();
        }
    }
    const TEmailAgrupamento e = MontaEmailAgrupamento("a@x.com,b@y.com", "AG12", "PECAS");
    EXPECT_EQ(e.Destinatario, "a@x.com");
    EXPECT_EQ(e.Copias, QStringList{"b@y.com"});
    EXPECT_EQ(e.Assunto, "AGRUPAMENTO AG12 - PECAS");
    // The blank lines of the body hold a single space.
    EXPECT_EQ(e.Corpo, (QStringList{" ", "Segue faturamento nº AG12", " ", "Atenciosamente,", " ", "PECAS"}));
}

TEST_F(EmailAgrupamentoDb, PaginaDoRelatorio) {
    // the credit gathered into the group lowers the total; its printed value keeps the sign
    TDadosRelatorioAgrupamento d = LeRelatorioAgrupamento(1, "JOSE DA SILVA", "AG1");
    // Only the members are listed, invoice 77 and the credit; the group's own instalment is not a
    // line. The total is 160 - 10 = 150, and 145 after the discount of 5.
    ASSERT_EQ(d.Linhas.size(), 2);
    EXPECT_DOUBLE_EQ(d.Total, 150);
    EXPECT_DOUBLE_EQ(d.Desconto, 5);
    EXPECT_DOUBLE_EQ(d.TotalLiquido, 145);
    // Pages count from 0. The list holds whole printed items, so contains() needs the exact text,
    // including the padding that aligns the values to the right.
    auto Textos = [](const TRelatorioGrafico& r, int pagina) {
        QStringList l;
        for (const auto& i : r.Pagina(pagina)) l << i.Texto;
        return l;
    };
    TRelatorioGrafico rel = MontaRelatorioAgrupamento(d, QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    EXPECT_EQ(rel.NumPaginas(), 1);
    const QStringList p1 = Textos(rel, 0);
    EXPECT_TRUE(p1.contains("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. AG1"));
    EXPECT_TRUE(p1.contains("1 - JOSE DA SILVA"));
    EXPECT_TRUE(p1.contains("       -10,00"));
    EXPECT_TRUE(p1.contains("       150,00"));
    EXPECT_FALSE(p1.contains("Doc. Fiscal"));
    // many instalments: a second page with its header and without the customer line
    for (int i = 0; i < 70; ++i) d.Linhas << d.Linhas.first();
    rel = MontaRelatorioAgrupamento(d, QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    ASSERT_EQ(rel.NumPaginas(), 2);
    const QStringList p2 = Textos(rel, 1);
    EXPECT_TRUE(p2.contains("Pagina : 2"));
    EXPECT_FALSE(p2.contains("1 - JOSE DA SILVA"));
    EXPECT_TRUE(p2.contains("Total líquido agrupamento"));

    // The returns' detail: the rule under the last return's value, on that value's line, and the
    // total on the next line.
    d.Linhas.resize(2);
    d.MostraDevolucoes = true;
    // The total is filled in by hand to agree with the two returns: 1234.56 + 10 = 1244.56.
    d.Devolucoes = {{701, QDate(2026, 12, 2), 1234.56}, {702, QDate(2026, 12, 3), 10}};
    d.TotalDevolucoes = 1244.56;
    rel = MontaRelatorioAgrupamento(d, QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    // Height of the first item with exactly this text on the last page, or -1 if there is none. It
    // captures rel by reference and so sees the report just built.
    auto y = [&](const QString& texto) {
        for (const auto& i : rel.Pagina(rel.NumPaginas() - 1))
            if (i.Texto == texto) return i.Y;
        return -1.0;
    };
    // Has to come before the comparisons: two missing texts would both give -1 and count as being
    // on the same line.
    ASSERT_GT(y("      10,00"), 0);
    EXPECT_DOUBLE_EQ(y("___________"), y("      10,00"));
    EXPECT_GT(y("TOTAL DAS DEVOLUÇÕES"), y("      10,00"));
    EXPECT_DOUBLE_EQ(y("    1244,56"), y("TOTAL DAS DEVOLUÇÕES"));
}

}  // namespace
