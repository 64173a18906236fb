/*
 * Reads and writes the Vendedores rows behind the seller window, checks seller passwords and adds
 * up a seller's recent orders. CarregaVendedor turns a row into typed texts, ValidaVendedor judges
 * those texts, and GravaVendedor runs the same checks again before it converts them to column
 * values and inserts or updates. A stored password never reaches the screen: kMarcaSenha stands
 * for it from load to write, and GravaVendedor turns it back into what the row holds. In the two
 * write functions, database errors leave as EOrvalis with a text for the user.
 */
#include "partners/Vendedores.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <sodium.h>

namespace orv {
namespace {

// The flag columns hold the letters S and N, so each bool passes through here on its way to SQL.
QString SN(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

// A blank commission becomes a null of type Double, so the column gets NULL and not 0. Other text
// goes to LeValor, so ComissaoValida has to accept it first.
QVariant Comissao(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return LeValor(t);
}

// Blank passes because Comissao stores it as NULL; v only receives the parsed number and is
// dropped.
bool ComissaoValida(const QString& texto) {
    double v;
    return texto.trimmed().isEmpty() || TentaLerValor(texto.trimmed(), v);
}

// Finds another seller holding the same value. The column name is pasted into the SQL text, so
// callers must pass a fixed name, while the value is bound. When codigoProprio reads as a code,
// say 7, "and CodVen <> 7" keeps the seller from clashing with its own row; with no code yet, as
// in an insert, every row counts.
std::optional<int> OutroComValor(const QString& coluna, const QString& valor, const QString& codigoProprio, QSqlDatabase db) {
    QString sql = QStringLiteral("Select First 1 CodVen From Vendedores Where %1 = :pValor").arg(coluna);
    QVariantList v = {valor};
    if (const auto c = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and CodVen <> :pCodVen");
        v << *c;
    }
    const QVariant r = ValorSQL(sql, v, db);
    if (!r.isValid()) return std::nullopt;
    return r.toInt();
}

}  // namespace

// The result carries its own salt and cost settings, so it is all that verification needs. Hashing
// one password twice gives two different texts, so hashes can't be compared with each other;
// ConfereSenhaVendedor must verify.
QString HashSenhaVendedor(const QString& senha) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) throw EOrvalis(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
    const QByteArray s = senha.trimmed().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // This fails when the memory the hash asks for can't be had. The text it writes ends in a zero
    // byte, which fromLatin1 relies on below.
    if (crypto_pwhash_str(hash, s.constData(), s.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EOrvalis(QStringLiteral("Memória insuficiente para proteger a senha!"));
    return QString::fromLatin1(hash);
}

// Tells a hash from a plain value by the prefix libsodium gives its Argon2 strings.
// ConfereSenhaVendedor and GravaVendedor both choose their path by this test.
bool SenhaEmHash(const QString& armazenada) { return armazenada.trimmed().startsWith(QLatin1String("$argon2")); }

bool ConfereSenhaVendedor(int codVen, const QString& digitada, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select Senha From Vendedores Where CodVen = :pCodVen"), {codVen}, db);
    // A code with no row fails here, before either kind of comparison.
    if (!v.isValid()) return false;
    const QString armazenada = v.toString();
    if (SenhaEmHash(armazenada)) {
        if (sodium_init() < 0) return false;
        const QByteArray h = armazenada.trimmed().toLatin1();
        // Trimmed because HashSenhaVendedor trims before hashing; otherwise a blank typed at the
        // end would make a correct password fail.
        const QByteArray s = digitada.trimmed().toUtf8();
        return crypto_pwhash_str_verify(h.constData(), s.constData(), s.size()) == 0;
    }
    if (armazenada.trimmed() != digitada.trimmed()) return false;
    // The plain value of an older installation is replaced by its hash at its first good use.
    ExecutaSQL(QStringLiteral("Update Vendedores set Senha = :pHash, HabilitaSenha = 'S' Where CodVen = :pCodVen and Senha = :pSenha"),
               {HashSenhaVendedor(digitada), codVen, armazenada}, db);
    return true;
}

// Gives nullopt both for a code that can't be read and for one without a row, so the caller can't
// tell the two apart.
std::optional<TVendedor> CarregaVendedor(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeVen, EndVen, BairroVen, CidadeVen, CodUF, CepVen, Tel1Ven, Tel2Ven, FaxVen, "
                                            "CNPJVen, IEVen, CIVen, CPFVen, Comissao, Comissao2, Ativo, VendedorInterno, "
                                            "AcessoExtrVendas, Senha From Vendedores Where CodVen = :pCodVen"),
                             {*cod}, db);
    if (!q.next()) return std::nullopt;
    TVendedor v;
    v.Codigo = QString::number(*cod);
    // The pointers follow the first thirteen columns of the Select, 0 to 12. Columns 13 and 14 are
    // the commissions, 15 to 17 the flags and 18 the password, so a column added in the middle
    // shifts every index after it.
    QString* textos[] = {&v.Nome, &v.Endereco, &v.Bairro, &v.Cidade, &v.CodUF, &v.Cep, &v.Tel1, &v.Tel2, &v.Fax, &v.CNPJ, &v.IE, &v.CI, &v.CPF};
    for (int i = 0; i < 13; ++i) *textos[i] = q.value(i).toString();
    // A null commission reads as 0 here, so a field left blank at the last write comes back as a
    // zero.
    v.Comissao = FormataFloat(QStringLiteral("#0.00"), q.value(13).toDouble());
    v.Comissao2 = FormataFloat(QStringLiteral("#0.00"), q.value(14).toDouble());
    // Any value but 'N' shows as SIM.
    v.Ativo = q.value(15).toString() != QLatin1String("N");
    v.Interno = q.value(16).toString() != QLatin1String("N");
    // The opposite default to the two flags above: a null or unknown value gives no access,
    // whereas it leaves a seller active and internal.
    v.AcessoExtrato = q.value(17).toString() == QLatin1String("S");
    // Only the placeholder is put in both fields, so they agree in ValidaVendedor and the stored
    // text stays out of the window.
    if (!q.value(18).toString().trimmed().isEmpty()) v.Senha = v.Confirmacao = kMarcaSenha;
    return v;
}

// Stops at the first failure, so the order decides which message the user sees. Nothing is
// written; the only database work is the state lookup and the two duplicate searches.
std::optional<TFalhaParceiro> ValidaVendedor(QChar modo, const TVendedor& v, QSqlDatabase db) {
    if (modo != QLatin1Char('I') && !CodigoDigitado(v.Codigo))
        return TFalhaParceiro{QStringLiteral("Código do vendedor não é um valor válido!"), TTipoMensagem::Erro, QStringLiteral("Codigo"), true};
    if (v.Nome.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("O nome do vendedor deve ser informado!"), TTipoMensagem::Aviso, QStringLiteral("Nome")};
    if (!v.CodUF.trimmed().isEmpty() &&
        !ValorSQL(QStringLiteral("Select CodUF From UF Where CodUF = :pCodUF"), {v.CodUF.trimmed().toUpper()}, db).isValid())
        return TFalhaParceiro{QStringLiteral("O estado informado é inválido!"), TTipoMensagem::Erro, QStringLiteral("CodUF")};
    // Reduced by the same functions GravaVendedor uses for these columns, so the duplicate
    // searches compare like with like. Both may be empty, but only one may be filled.
    const QString cnpj = CNPJOuNulo(v.CNPJ).toString(), cpf = DigitosOuNulo(v.CPF).toString();
    if (!cnpj.isEmpty() && !cpf.isEmpty())
        return TFalhaParceiro{QStringLiteral("Informe o CNPJ ou o CPF!"), TTipoMensagem::Aviso, QStringLiteral("CNPJ")};
    if (!cnpj.isEmpty())
        if (const auto outro = OutroComValor(QStringLiteral("CNPJVen"), cnpj, v.Codigo, db))
            return TFalhaParceiro{QStringLiteral("CNPJ já cadastrado para o vendedor %1!").arg(*outro), TTipoMensagem::Aviso,
                                  QStringLiteral("CNPJ")};
    if (!cpf.isEmpty())
        if (const auto outro = OutroComValor(QStringLiteral("CPFVen"), cpf, v.Codigo, db))
            return TFalhaParceiro{QStringLiteral("CPF já cadastrado para o vendedor %1!").arg(*outro), TTipoMensagem::Aviso,
                                  QStringLiteral("CPF")};
    if (!ComissaoValida(v.Comissao)) return TFalhaParceiro{QStringLiteral("Valor inválido!"), TTipoMensagem::Erro, QStringLiteral("Comissao"), true};
    if (!ComissaoValida(v.Comissao2)) return TFalhaParceiro{QStringLiteral("Valor inválido!"), TTipoMensagem::Erro, QStringLiteral("Comissao2"), true};
    if (v.Senha != v.Confirmacao)
        return TFalhaParceiro{QStringLiteral("Senha não confere!"), TTipoMensagem::Aviso, QStringLiteral("Senha")};
    // The placeholder is exempt because it isn't a typed password. The length is that of the
    // trimmed text, which is also what gets hashed.
    if (v.Senha != kMarcaSenha && v.Senha.trimmed().size() > kTamanhoSenhaVendedor)
        return TFalhaParceiro{QStringLiteral("A senha pode ter no máximo 8 caracteres!"), TTipoMensagem::Aviso, QStringLiteral("Senha")};
    return std::nullopt;
}

void GravaVendedor(QChar modo, TVendedor& v, QSqlDatabase db) {
    // Checked here as well, so a caller that skipped ValidaVendedor still can't write a refused
    // record.
    if (const auto f = ValidaVendedor(modo, v, db)) throw EOrvalis(f->Mensagem);
    // Outside inclusion the check above has already refused an unreadable code, which is why the
    // update can use *cod directly.
    const auto cod = CodigoDigitado(v.Codigo);
    // The password: the placeholder keeps what is stored (a plain older value becomes its hash),
    // both fields empty remove it, anything else is the new password.
    QVariant senha;
    QString habilita;
    if (v.Senha == kMarcaSenha && modo != QLatin1Char('I') && cod) {
        const QVariant atual = ValorSQL(QStringLiteral("Select Senha From Vendedores Where CodVen = :pCodVen"), {*cod}, db);
        // The row vanished after it was loaded, so there is no password left to keep.
        if (!atual.isValid()) throw EOrvalis(kMsgRegistroAlterado);
        const QString a = atual.toString();
        senha = a.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(SenhaEmHash(a) ? a : HashSenhaVendedor(a));
        // HabilitaSenha follows the password in all three branches: S when one is stored, N when
        // the column becomes null.
        habilita = SN(!a.trimmed().isEmpty());
    } else if (v.Senha.trimmed().isEmpty()) {
        senha = QVariant(QMetaType(QMetaType::QString));
        habilita = QStringLiteral("N");
    } else {
        senha = HashSenhaVendedor(v.Senha);
        habilita = QStringLiteral("S");
    }
    // The values go to the placeholders by position. This order must match both statements below:
    // the insert puts the key in front, the update puts it at the end for its Where.
    const QVariantList valores = {TextoOuNulo(v.Nome), TextoOuNulo(v.Endereco), TextoOuNulo(v.Bairro), TextoOuNulo(v.Cidade),
                                  TextoOuNulo(v.CodUF), DigitosOuNulo(v.Cep), TextoOuNulo(v.Tel1), TextoOuNulo(v.Tel2),
                                  TextoOuNulo(v.Fax), CNPJOuNulo(v.CNPJ), TextoOuNulo(v.IE), TextoOuNulo(v.CI),
                                  DigitosOuNulo(v.CPF), Comissao(v.Comissao), Comissao(v.Comissao2), SN(v.Ativo), SN(v.Interno),
                                  SN(v.AcessoExtrato), habilita, senha};
    try {
        if (modo == QLatin1Char('I')) {
            const int chave = GravaComChaveNova(QStringLiteral("Vendedores"), QStringLiteral("CodVen"), [&](int k) {
                ExecutaSQL(QStringLiteral("Insert into Vendedores (CodVen, NomeVen, EndVen, BairroVen, CidadeVen, CodUF, CepVen, "
                                          "Tel1Ven, Tel2Ven, FaxVen, CNPJVen, IEVen, CIVen, CPFVen, Comissao, Comissao2, Ativo, "
                                          "VendedorInterno, AcessoExtrVendas, HabilitaSenha, Senha) Values (:pCodVen, :pNomeVen, "
                                          ":pEndVen, :pBairroVen, :pCidadeVen, :pCodUF, :pCepVen, :pTel1Ven, :pTel2Ven, :pFaxVen, "
                                          ":pCNPJVen, :pIEVen, :pCIVen, :pCPFVen, :pComissao, :pComissao2, :pAtivo, "
                                          ":pVendedorInterno, :pAcessoExtrVendas, :pHabilitaSenha, :pSenha)"),
                           QVariantList{k} + valores, db);
            }, 0, db);
            // Reached only after the insert succeeded, so a failed one leaves v.Codigo as it was.
            v.Codigo = QString::number(chave);
        } else {
            ExecutaUmaLinha(QStringLiteral("Update Vendedores set NomeVen = :pNomeVen, EndVen = :pEndVen, BairroVen = :pBairroVen, "
                                           "CidadeVen = :pCidadeVen, CodUF = :pCodUF, CepVen = :pCepVen, Tel1Ven = :pTel1Ven, "
                                           "Tel2Ven = :pTel2Ven, FaxVen = :pFaxVen, CNPJVen = :pCNPJVen, IEVen = :pIEVen, "
                                           "CIVen = :pCIVen, CPFVen = :pCPFVen, Comissao = :pComissao, Comissao2 = :pComissao2, "
                                           "Ativo = :pAtivo, VendedorInterno = :pVendedorInterno, AcessoExtrVendas = "
                                           ":pAcessoExtrVendas, HabilitaSenha = :pHabilitaSenha, Senha = :pSenha Where CodVen = :pCodVen"),
                            valores + QVariantList{*cod}, db);
        }
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar o vendedor!\r\n")));
    }
}

// One order is enough, whatever its state: Cancelado isn't looked at, so a cancelled order also
// counts as movement.
bool VendedorTemMovimento(int codigo, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select First 1 CodPed From Pedidos Where CodVen = :pCodVen"), {codigo}, db).isValid();
}

void ExcluiVendedor(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) throw EOrvalis(QStringLiteral("Código do vendedor não é um valor válido!"));
    // Asked first to give the clear message without trying the delete. The same text is handed to
    // the failure handler below for a delete that the database refuses.
    if (VendedorTemMovimento(*cod, db)) throw EOrvalis(kMsgVendedorMovimentacao);
    try {
        ExecutaUmaLinha(QStringLiteral("Delete From Vendedores Where CodVen = :pCodVen"), {*cod}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgVendedorMovimentacao, QStringLiteral("Erro ao excluir o vendedor!\r\n")));
    }
}

// Prepares the query once and runs it for each month, always giving twelve rows; a month without
// orders gives a row with 0. Cancelled orders are left out.
QList<TMesDesempenho> DesempenhoVendedor(int codVen, const QDate& hoje, QSqlDatabase db) {
    QList<TMesDesempenho> r;
    QSqlQuery q = Prepara(QStringLiteral("Select TotalItens, TotalServicos, TotalPed, Desconto, VlrDescTr, VlrAcrescTr From Pedidos "
                                         "Where CodVen = :pCodVen and Cancelado = 'N' and Data between :pIni and :pFim"),
                          db);
    for (int i = 1; i <= 12; ++i) {
        // Counts back from day 1, so month lengths don't matter. With hoje 15/03/2026, i = 1
        // covers 01/02/2026 to 28/02/2026 and i = 12 covers 01/03/2025 to 31/03/2025.
        const QDate mes = QDate(hoje.year(), hoje.month(), 1).addMonths(-i);
        q.bindValue(0, codVen);
        q.bindValue(1, mes);
        q.bindValue(2, mes.addMonths(1).addDays(-1));
        Executa(q);
        double valor = 0;
        while (q.next()) {
            const double base = q.value(0).toDouble() + q.value(1).toDouble();
            const double total = q.value(2).toDouble();
            double parte = 0;
            // An order whose total is 0 has no share of the cashier's discount or surcharge.
            if (total != 0) parte = (1 - q.value(3).toDouble() / 100) * base / total;
            // The cashier's net discount is charged by share. Items 150 and services 50 give base
            // 200; with Desconto 10 and TotalPed 360 the share is 0.9 * 200 / 360 = 0.5, so a
            // cashier discount of 10 takes off 5 and the order adds 195. A surcharge has the
            // opposite sign and adds.
            valor += base - (q.value(4).toDouble() - q.value(5).toDouble()) * parte;
        }
        r << TMesDesempenho{NomeMes(mes.month(), 1) + QLatin1Char('/') + QString::number(mes.year()), QString::number(mes.year()), valor};
    }
    return r;
}

// The divisor is fixed at 12, the number of rows DesempenhoVendedor gives, so months without sales
// pull the average down. An empty list gives 0.
double MediaDesempenho(const QList<TMesDesempenho>& meses) {
    double s = 0;
    for (const auto& m : meses) s += m.Valor;
    return meses.isEmpty() ? 0 : s / 12;
}

}  // namespace orv
