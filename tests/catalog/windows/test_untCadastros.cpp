#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untDescProd.h"
#include "catalog/windows/untMontadoras.h"
#include "catalog/windows/untUnidades.h"
#include "foundation/BiblioBanco.h"
#include "foundation/windows/untAuditoria.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace orv;

namespace {
template <class T>
T* Campo(QObject* janela, const char* nome) {
    T* w = janela->findChild<T*>(QLatin1String(nome));
    if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return w;
}
}  // namespace

class JanelasCadastroDb : public orvteste::BancoTesteDb {
protected:
    template <class T>
    T* Abre() {
        auto* j = new T();
        j->Direito = [](int, const QString&) { return true; };
        j->show();
        janelas.push_back(std::unique_ptr<QWidget>(j));
        return j;
    }
    void TearDown() override {
        janelas.clear();
        BancoTesteDb::TearDown();
    }
    std::vector<std::unique_ptr<QWidget>> janelas;
};

TEST_F(JanelasCadastroDb, MontadorasIncluiAlteraERecusaDuplicada) {
    auto* j = Abre<TfrmMontadoras>();
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    j->btnIncluirClick();
    EXPECT_FALSE(Campo<QLineEdit>(j, "mseCodMon")->isEnabled());
    Campo<QLineEdit>(j, "dbleDesMon")->setText("FIAT");
    j->btnConfirmarClick();
    EXPECT_EQ(ValorSQL("Select DesMon From Montadoras Where CodMon = 1").toString(), QString("FIAT"));
    EXPECT_EQ(j->Modo, QString("I"));  // ready for the next one
    Campo<QLineEdit>(j, "dbleDesMon")->setText(" fiat ");
    j->btnConfirmarClick();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Descrição já está cadastrada!"));
    EXPECT_EQ(ValorSQL("Select Count(1) From Montadoras").toInt(), 1);
    j->btnAlterarClick();
    Campo<QLineEdit>(j, "mseCodMon")->setText("9");
    QTest::keyClick(Campo<QLineEdit>(j, "mseCodMon"), Qt::Key_Return);
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Código não cadastrado!"));
    Campo<QLineEdit>(j, "mseCodMon")->setText("1");
    QTest::keyClick(Campo<QLineEdit>(j, "mseCodMon"), Qt::Key_Return);
    EXPECT_EQ(Campo<QLineEdit>(j, "dbleDesMon")->text(), QString("FIAT"));
    Campo<QLineEdit>(j, "dbleDesMon")->setText("FIAT AUTOMOVEIS");
    j->btnConfirmarClick();
    EXPECT_EQ(ValorSQL("Select DesMon From Montadoras Where CodMon = 1").toString(), QString("FIAT AUTOMOVEIS"));
    orvteste::SalvaTela(j, QStringLiteral("produtos/montadoras.png"));
}

TEST_F(JanelasCadastroDb, UnidadesCodigoDigitadoEPesquisaSemConfirmar) {
    auto* j = Abre<TfrmUnidades>();
    j->btnIncluirClick();
    EXPECT_TRUE(Campo<QLineEdit>(j, "mseCodUN")->isEnabled());
    Campo<QLineEdit>(j, "mseCodUN")->setText("PC");
    Campo<QLineEdit>(j, "dbleDesUN")->setText("PECA");
    j->btnConfirmarClick();
    Campo<QLineEdit>(j, "mseCodUN")->setText("PC");
    QTest::keyClick(Campo<QLineEdit>(j, "mseCodUN"), Qt::Key_Return);
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Código já cadastrado!"));
    j->btnPesquisarClick();
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnLimpar")->isEnabled());
}

TEST_F(JanelasCadastroDb, DescricaoComApelidoPassaAAlteracao) {
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
    auto* j = Abre<TfrmDescProd>();
    j->btnIncluirClick();
    Campo<QLineEdit>(j, "dbleDescDescPro")->setText("PASTILHA");
    Campo<QLineEdit>(j, "mseCodGru")->setText("1");
    Campo<QLineEdit>(j, "mseCodSubGru")->setText("1");
    // The alias dialog is modal: answered once it shows.
    orvteste::TRoteiro roteiro;
    roteiro.Quando([] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return d && d->isVisible() && d->findChild<QLineEdit*>("mseDesApelido");
    }, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        d->findChild<QLineEdit*>("mseDesApelido")->setText("PASTILHA DE FREIO");
        QMetaObject::invokeMethod(d, "bitConfirmarClick");
        d->reject();
    }, QStringLiteral("apelidos"));
    j->btnIncluirApelidosClick();
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(j->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(j, "mseCodDescPro")->text(), QString("1"));
    EXPECT_EQ(ValorSQL("Select DesApelido From ApelidosPro Where CodDescPro = 1").toString(), QString("PASTILHA DE FREIO"));
    Campo<QLineEdit>(j, "dbleDescDescPro")->setText("PASTILHA FREIO");
    j->btnConfirmarClick();
    EXPECT_EQ(ValorSQL("Select Count(1) From DescProd").toInt(), 1);  // updated, not inserted again
    EXPECT_EQ(ValorSQL("Select DescDescPro From DescProd").toString(), QString("PASTILHA FREIO"));
    EXPECT_EQ(j->Modo, QString("I"));
}

TEST_F(JanelasCadastroDb, AuditoriaFiltraEMostraRelato) {
    ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values ('2026-03-01', '09:05', 'ANA', "
               "'CAIXA', 'abriu o caixa', 'T1')");
    ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values ('2026-03-06', '10:00', 'ANA', "
               "'CAIXA', 'fechou o caixa', 'T1')");
    TfrmAuditoria j;
    j.show();
    Campo<QLineEdit>(&j, "mseDataIni")->setText("01/03/2026");
    Campo<QLineEdit>(&j, "mseDataFin")->setText("05/03/2026");
    j.bitFiltrarClick();
    ASSERT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->rowCount(), 1);
    EXPECT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->item(0, 1)->text(), QString("09:05"));
    EXPECT_EQ(Campo<QPlainTextEdit>(&j, "memRelato")->toPlainText(), QString("abriu o caixa"));
    Campo<QLineEdit>(&j, "mseDataIni")->setText("31/02/2026");
    j.bitFiltrarClick();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Data inicial inválida!"));
    Campo<QLineEdit>(&j, "mseDataIni")->setText("01/03/2026");
    Campo<QLineEdit>(&j, "mseDataFin")->setText("");
    j.bitFiltrarClick();
    EXPECT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->rowCount(), 2);
    orvteste::SalvaTela(&j, QStringLiteral("produtos/auditoria.png"));
}
