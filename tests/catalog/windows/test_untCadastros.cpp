/*
 * Drives four windows of the real program (makers, units, product descriptions and the audit log)
 * by keystrokes, then checks what reached the database, what the window shows and which messages
 * were recorded. A test first inserts the rows it needs, opens the window by its menu entry, picks
 * a mode, fills fields and confirms. The order matters: the mode decides which fields accept
 * typing, and Enter on a code field makes the window look that code up. Messages pile up in the
 * fixture's dialogos, so tests read the last one or clear the list before the step under test.
 */
#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untDescProd.h"
#include "catalog/windows/untMontadoras.h"
#include "catalog/windows/untUnidades.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CadastroDados.h"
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
    // The search needs both the object name and the type T to match, so a control that exists
    // under another widget class is reported as absent too. Throwing, unlike an ASSERT macro, also
    // works in a function that returns a value, and callers can use the pointer unchecked.
    T* w = janela->findChild<T*>(QLatin1String(nome));
    if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return w;
}
}  // namespace

// The registries opened from the real main window by their menu entries; modes by Ctrl and the
// mode's letter, fields clicked and typed, Alt and the button's letter.
class JanelasCadastroDb : public orvteste::JanelaPrincipalDb {
protected:
    template <class T>
    T* Abre(const char* entrada) {
        if (!AbrePorTeclas(QString::fromLatin1(entrada))) throw std::runtime_error(std::string("entrada: ") + entrada);
        T* j = EsperaJanela<T>();
        if (!j) throw std::runtime_error(std::string("janela não abriu: ") + entrada);
        return j;
    }
    // Takes no window: the keystroke goes to whatever has the focus, so the window under test must
    // be the active one.
    static void Modo(Qt::Key letra) { orvteste::Tecla(letra, Qt::ControlModifier); }
    // A step that cannot be taken ends the test there (thrown: the test fails with the reason).
    static void Preenche(QWidget* j, const char* campo, const QString& texto) {
        if (!orvteste::DigitaNoCampo(Campo<QLineEdit>(j, campo), texto)) throw std::runtime_error(campo);
    }
    // Sends the button's Alt shortcut instead of calling the button, so a wrong letter or an
    // unreachable button fails the test.
    static void Aciona(QWidget* j, const char* botao, Qt::Key letra) {
        if (!orvteste::TeclaDoBotao(Campo<QAbstractButton>(j, botao), letra)) throw std::runtime_error(botao);
    }
    static void Confirma(QWidget* j) { Aciona(j, "btnConfirmar", Qt::Key_C); }
    static void Enter() {
        // Enter acts on the focused field, so call this right after filling the field it should
        // act on. The focused widget stands in when no window is active.
        orvteste::Reativa(QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::focusWidget());
        orvteste::Tecla(Qt::Key_Return);
    }
};

TEST_F(JanelasCadastroDb, MontadorasIncluiAlteraERecusaDuplicada) {
    auto* j = Abre<TfrmMontadoras>("mamMontadoras");
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    Modo(Qt::Key_I);
    // The code cannot be typed on inclusion: the program assigns it, and the first maker in the
    // empty table gets 1.
    EXPECT_FALSE(Campo<QLineEdit>(j, "mseCodMon")->isEnabled());
    Preenche(j, "dbleDesMon", "FIAT");
    Confirma(j);
    EXPECT_EQ(ValorSQL("Select DesMon From Montadoras Where CodMon = 1").toString(), QString("FIAT"));
    EXPECT_EQ(j->Modo, QString("I"));  // ready for the next one
    // Different case and outer blanks still count as the same description, so the row count stays
    // at 1.
    Preenche(j, "dbleDesMon", " fiat ");
    Confirma(j);
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Descrição já está cadastrada!"));
    EXPECT_EQ(ValorSQL("Select Count(1) From Montadoras").toInt(), 1);
    Modo(Qt::Key_A);
    // An unknown code only gives a message; the window stays in alteration, and the next code is
    // typed without choosing the mode again.
    Preenche(j, "mseCodMon", "9");
    Enter();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Código não cadastrado!"));
    Preenche(j, "mseCodMon", "1");
    Enter();
    EXPECT_EQ(Campo<QLineEdit>(j, "dbleDesMon")->text(), QString("FIAT"));
    Preenche(j, "dbleDesMon", "FIAT AUTOMOVEIS");
    Confirma(j);
    EXPECT_EQ(ValorSQL("Select DesMon From Montadoras Where CodMon = 1").toString(), QString("FIAT AUTOMOVEIS"));
    orvteste::SalvaTela(j, QStringLiteral("produtos/montadoras.png"));
}

// The maker loaded on screen; another workstation renames it, or deletes it, before Confirmar.
TEST_F(JanelasCadastroDb, MontadoraAlteradaOuExcluidaEmOutraEstacao) {
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (2, 'FORD')");
    auto* j = Abre<TfrmMontadoras>("mamMontadoras");
    // A second connection to the same test database plays the other workstation.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The cases share the table and run in order: the first leaves maker 1 as FIAT BRASIL, and the
    // second expects that name to be there still once maker 2 is gone.
    const struct {
        const char* codigo;
        const char* outraFaz;
        const char* depois;
    } casos[] = {
        {"1", "Update Montadoras set DesMon = 'FIAT BRASIL' Where CodMon = 1", "1|FIAT BRASIL;2|FORD"},
        {"2", "Delete From Montadoras Where CodMon = 2", "1|FIAT BRASIL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        Modo(Qt::Key_A);
        Preenche(j, "mseCodMon", c.codigo);
        Enter();
        // Must come after Enter has loaded the record and before the confirmation. Done earlier,
        // the window would load the new state and there would be no conflict to detect.
        ExecutaSQL(c.outraFaz, {}, outra);
        // Drops earlier messages, so the one checked below can only come from this attempt.
        dialogos.Mensagens.clear();
        Preenche(j, "dbleDesMon", "FIAT AUTOMOVEIS");
        Confirma(j);
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_EQ(dialogos.Mensagens.back().Texto, kMsgRegistroOutraEstacao);
        QStringList linhas;
        // Compares the whole table, which shows both that the other station's rename was not
        // overwritten and that the deleted maker was not inserted again.
        QSqlQuery q = ExecutaSQL("Select CodMon, DesMon From Montadoras Order by CodMon");
        while (q.next()) linhas << q.value(0).toString() + "|" + q.value(1).toString();
        EXPECT_EQ(linhas.join(';'), QString::fromUtf8(c.depois));
        Aciona(j, "btnLimpar", Qt::Key_L);
    }
}

TEST_F(JanelasCadastroDb, UnidadesCodigoDigitadoEPesquisaSemConfirmar) {
    auto* j = Abre<TfrmUnidades>("mamUnidades");
    Modo(Qt::Key_I);
    // Unlike a maker's code, a unit's code is typed by the user, so a duplicate can be met on the
    // code field itself.
    EXPECT_TRUE(Campo<QLineEdit>(j, "mseCodUN")->isEnabled());
    Preenche(j, "mseCodUN", "PC");
    Preenche(j, "dbleDesUN", "PECA");
    Confirma(j);
    // The window is still in inclusion after the save, so Enter on the same code reports the
    // duplicate before anything else is filled.
    Preenche(j, "mseCodUN", "PC");
    Enter();
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Código já cadastrado!"));
    Modo(Qt::Key_P);
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Campo<QAbstractButton>(j, "btnLimpar")->isEnabled());
}

TEST_F(JanelasCadastroDb, DescricaoComApelidoPassaAAlteracao) {
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
    auto* j = Abre<TfrmDescProd>("mamDescProd");
    Modo(Qt::Key_I);
    Preenche(j, "dbleDescDescPro", "PASTILHA");
    Preenche(j, "mseCodGru", "1");
    Preenche(j, "mseCodSubGru", "1");
    // The alias dialog is modal: answered once it shows.
    orvteste::TRoteiro roteiro;
    // Registered before the button is pressed, because a modal dialog holds up the code that
    // opened it. The condition also looks for the alias field, so another modal dialog would not
    // be answered by mistake.
    roteiro.Quando([] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return d && d->isVisible() && d->findChild<QLineEdit*>("mseDesApelido");
    }, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Typed, Alt+C; the dialog stays for the next alias, and Escape closes it.
        if (!orvteste::DigitaNoCampo(d->findChild<QLineEdit*>("mseDesApelido"), "PASTILHA DE FREIO") ||
            !orvteste::TeclaDoBotao(d->findChild<QAbstractButton*>("bitConfirmar"), Qt::Key_C))
            return;
        // The emptied field shows that the alias was taken and the dialog is ready for another.
        EXPECT_TRUE(d->findChild<QLineEdit*>("mseDesApelido")->text().isEmpty());
        orvteste::Tecla(Qt::Key_Escape);
    }, QStringLiteral("apelidos"));
    Aciona(j, "btnIncluirApelidos", Qt::Key_I);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(j->Modo, QString("A"));
    EXPECT_EQ(Campo<QLineEdit>(j, "mseCodDescPro")->text(), QString("1"));
    EXPECT_EQ(ValorSQL("Select DesApelido From ApelidosPro Where CodDescPro = 1").toString(), QString("PASTILHA DE FREIO"));
    Preenche(j, "dbleDescDescPro", "PASTILHA FREIO");
    Confirma(j);
    EXPECT_EQ(ValorSQL("Select Count(1) From DescProd").toInt(), 1);  // updated, not inserted again
    EXPECT_EQ(ValorSQL("Select DescDescPro From DescProd").toString(), QString("PASTILHA FREIO"));
    // Confirming returns to inclusion, the mode chosen before the aliases switched the window to
    // alteration.
    EXPECT_EQ(j->Modo, QString("I"));
}

TEST_F(JanelasCadastroDb, AuditoriaFiltraEMostraRelato) {
    // One record falls inside the range filtered first, 1 to 5 March, and the other a day after
    // it, so a final date that was ignored would show two rows.
    ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values ('2026-03-01', '09:05', 'ANA', "
               "'CAIXA', 'abriu o caixa', 'T1')");
    ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values ('2026-03-06', '10:00', 'ANA', "
               "'CAIXA', 'fechou o caixa', 'T1')");
    auto* a = Abre<TfrmAuditoria>("mamAuditoria");
    TfrmAuditoria& j = *a;
    Preenche(&j, "mseDataIni", "01/03/2026");
    Preenche(&j, "mseDataFin", "05/03/2026");
    Aciona(&j, "bitFiltrar", Qt::Key_F);
    // Stops the test here if the count is wrong, since the next line reads a cell of row 0.
    ASSERT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->rowCount(), 1);
    EXPECT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->item(0, 1)->text(), QString("09:05"));
    // The report text of the first row appears without a click on the grid.
    EXPECT_EQ(Campo<QPlainTextEdit>(&j, "memRelato")->toPlainText(), QString("abriu o caixa"));
    Preenche(&j, "mseDataIni", "31/02/2026");
    Aciona(&j, "bitFiltrar", Qt::Key_F);
    // The date field itself refuses the impossible date as it is left, and empties it.
    EXPECT_EQ(dialogos.Mensagens.back().Texto, QString("Data inválida")) << dialogos.Textos().join("|").toStdString();
    Preenche(&j, "mseDataIni", "01/03/2026");
    // An empty final date leaves the range open at the end, so the record of 6 March comes in and
    // the grid has two rows.
    Preenche(&j, "mseDataFin", "");
    Aciona(&j, "bitFiltrar", Qt::Key_F);
    EXPECT_EQ(Campo<QTableWidget>(&j, "dbgAuditoria")->rowCount(), 2);
    orvteste::SalvaTela(&j, QStringLiteral("produtos/auditoria.png"));
}
