/*
 * Loads, validates, saves and deletes customers, with the column table in CamposCliente driving
 * the load, the length and number checks and the save. Values travel as texts in TCliente:
 * CarregaCliente turns columns into text, ValidaCliente judges the texts using facts that
 * FatosCliente fetched beforehand, and GravaCliente turns them back into typed values. Validation
 * has to come before saving, because the save itself only converts and does not repeat those
 * rules. An update compares texts with the loaded copy to write just the changed columns, and
 * refuses when the stored row has moved on in the meantime.
 */
#include "partners/Clientes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "partners/InscricaoEstadual.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>

namespace orv {

namespace {
using T = TTipoCampoCliente;
const QString kMascaraValor = QStringLiteral("###,###,##0.00");
const QString kMsgGravacao = QStringLiteral("Erro ao atualizar dados!\r\n");

// A null that still carries its type, so an empty number or date is bound as a null of the right
// kind.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }

// The billing block: all six filled or none.
const QStringList& CamposCobranca() {
    // Complement, contact and telephone are left out on purpose of the rule: they may be filled or
    // empty on their own.
    static const QStringList c = {"COB_ENDCLI", "COB_NUMENDCLI", "COB_BAIRROCLI", "COB_CIDADECLI", "COB_CODUF", "COB_CEPCLI"};
    return c;
}

// A sign or a separator makes it false; an empty text gives true, so callers test for empty first.
bool SoDigitos(const QString& t) {
    for (QChar ch : t)
        if (!ch.isDigit()) return false;
    return true;
}

// The digits of a masked document or postal code; false when anything but digits and punctuation was typed.
bool DigitosDe(const QString& texto, QString& digitos) {
    // "123.456.789-09" gives "12345678909" and true. On a false return the output holds just the
    // digits met before the bad character.
    digitos.clear();
    for (QChar ch : texto) {
        if (ch.isDigit()) digitos += ch;
        else if (!QStringLiteral(".-/ ").contains(ch)) return false;
    }
    return true;
}

// The length check, the validation and the save all go through here, so they judge and store the
// same text. The word ISENTO is kept whole instead of being treated as a number.
QString TextoIE(const QString& ie) {
    const QString t = ie.trimmed().toUpper();
    return t == QLatin1String("ISENTO") ? t : RemoveFormatacao(t).toUpper();
}

// For comparing limits, where a blank or unreadable text counts as zero instead of stopping the
// save.
double ValorOuZero(const QString& texto) {
    double v = 0;
    return TentaLerValor(texto, v) ? v : 0.0;
}

// Turns a field's text into the value to bind. Most types make an empty text null; TextoSempre
// skips that conversion and SimNao always yields a letter. The number and date conversions can
// throw, which is why GravaCliente runs them before it writes.
QVariant ValorDoCampo(const TCampoCliente& f, const QString& texto) {
    const QString t = texto.trimmed();
    switch (f.Tipo) {
    case T::Texto: return TextoOuNulo(t);
    case T::TextoSempre: return QVariant(t.toUpper());
    case T::TextoLivre: return TextoOuNulo(t, false);
    case T::Digitos: return DigitosOuNulo(t);
    case T::CNPJ: return CNPJOuNulo(t);
    case T::IE: return t.isEmpty() ? Nulo(QMetaType::QString) : QVariant(TextoIE(t));
    case T::Inteiro: return t.isEmpty() ? Nulo(QMetaType::Int) : QVariant(TextoParaInteiro(t));
    case T::Valor: return t.isEmpty() ? Nulo(QMetaType::Double) : QVariant(LeValor(t));
    // An untouched date mask such as "__/__/____" is empty once slashes, underscores and blanks
    // are removed, so it is saved as null and not as a bad date.
    case T::Data: return QString(t).remove(QRegularExpression(QStringLiteral("[/ _]"))).isEmpty()
                             ? Nulo(QMetaType::QDate)
                             : QVariant(TextoParaDataHora(texto.trimmed()).date());
    // Whatever does not start with S, an empty text included, is stored as N.
    case T::SimNao: return QVariant(t.toUpper().startsWith(QLatin1Char('S')) ? QStringLiteral("S") : QStringLiteral("N"));
    }
    return {};
}

// The way back from column to text, with null shown as empty. GravaCliente compares such texts to
// find changes, so a new format here must match what the window hands back, or untouched columns
// will look edited.
QString TextoDoValor(const TCampoCliente& f, const QVariant& v) {
    if (v.isNull()) return QString();
    switch (f.Tipo) {
    case T::Valor: return FormataFloat(kMascaraValor, v.toDouble());
    case T::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case T::Inteiro: return QString::number(v.toLongLong());
    default: return v.toString();
    }
}

// ValidaCliente passes an empty message when the user has answered no to a question: the save
// stops, but there is nothing more to tell him.
TFalhaParceiro Falha(const QString& msg, const QString& campo, TTipoMensagem tipo = TTipoMensagem::Aviso) {
    return TFalhaParceiro{msg, tipo, campo, true};
}
}  // namespace

// One row per editable column: name, type, greatest length (0 for no length check) and label for
// messages. The names go straight into the SQL text and serve as placeholder names, so they must
// be real columns of Clientes. A new row here joins the load, the generic checks and the save at
// once.
const std::vector<TCampoCliente>& CamposCliente() {
    static const std::vector<TCampoCliente> c = {
        {"NOMECLI", T::TextoSempre, 70, "Nome do cliente"},
        {"NOMEFANTCLI", T::TextoSempre, 40, "Nome de fantasia"},
        {"CODATIVCLI", T::Inteiro, 0, "Código da atividade"},
        {"CATEGORIA", T::Texto, 1, "Categoria"},
        {"ENDCLI", T::Texto, 40, "Endereço"},
        {"NUMENDCLI", T::Texto, 5, "Número"},
        {"COMPLENDCLI", T::Texto, 25, "Complemento"},
        {"BAIRROCLI", T::Texto, 30, "Bairro"},
        {"CODCIDADE", T::Inteiro, 0, "Código da cidade"},
        {"CODUF", T::Texto, 2, "Estado"},
        {"CEPCLI", T::Digitos, 8, "CEP"},
        {"CONTATO1CLI", T::Texto, 20, "Contato 1"},
        {"CONTATO2CLI", T::Texto, 20, "Contato 2"},
        {"TEL1CLI", T::Texto, 15, "Telefone 1"},
        {"TEL2CLI", T::Texto, 15, "Telefone 2"},
        {"FAXCLI", T::Texto, 15, "Fax"},
        {"EMAIL", T::TextoLivre, 100, "E-mail"},
        {"CNPJCLI", T::CNPJ, 14, "CNPJ"},
        {"IECLI", T::IE, 30, "Inscrição estadual"},
        {"CPFCLI", T::Digitos, 11, "CPF"},
        {"CICLI", T::Texto, 15, "Identidade"},
        {"NOMEPAI", T::Texto, 50, "Nome do pai"},
        {"NOMEMAE", T::Texto, 50, "Nome da mãe"},
        {"DATANASC", T::Data, 0, "Data de nascimento"},
        {"CODVEN", T::Inteiro, 0, "Código do vendedor"},
        {"CODVENEXTERNO", T::Inteiro, 0, "Código do vendedor externo"},
        {"CREDITO", T::SimNao, 0, "Crédito"},
        {"LIMITECREDITO", T::Valor, 0, "Limite de crédito"},
        {"LIMITECREDITOPADRAO", T::Valor, 0, "Limite de crédito padrão"},
        {"DIASBLOQCRED", T::Inteiro, 0, "Dias em atraso"},
        {"LIMITEDESCONTO", T::Valor, 0, "Limite de desconto"},
        {"CODFINAL", T::Inteiro, 0, "Código da finalizadora"},
        {"CODCONDPAG", T::Inteiro, 0, "Código da condição de pagamento"},
        {"CODFINALFAT", T::Inteiro, 0, "Código da finalizadora de faturamento"},
        {"CODCONDPAGFAT", T::Inteiro, 0, "Código da condição de pagamento de faturamento"},
        {"COMISSAO", T::Valor, 0, "Comissão"},
        {"TXBOLETO", T::Valor, 0, "Taxa do boleto"},
        {"HISTORICOCLI", T::TextoLivre, 250, "Histórico/Observação"},
        {"CONSUMIDORFINAL", T::SimNao, 0, "Consumidor final"},
        {"ENT_ENDCLI", T::TextoSempre, 40, "Endereço de entrega"},
        {"ENT_NUMENDCLI", T::TextoSempre, 5, "Número de entrega"},
        {"ENT_COMPLENDCLI", T::TextoSempre, 25, "Complemento de entrega"},
        {"ENT_CIDADECLI", T::TextoSempre, 30, "Cidade de entrega"},
        {"ENT_CODUF", T::Texto, 2, "Estado de entrega"},
        {"ENT_CEPCLI", T::Digitos, 8, "CEP de entrega"},
        {"ENT_CONTATO", T::TextoSempre, 20, "Contato de entrega"},
        {"ENT_TEL", T::TextoSempre, 15, "Telefone de entrega"},
        {"CODBAIRROENT", T::Inteiro, 0, "Código do bairro de entrega"},
        {"COB_ENDCLI", T::TextoSempre, 40, "Endereço de cobrança"},
        {"COB_NUMENDCLI", T::TextoSempre, 5, "Número de cobrança"},
        {"COB_COMPLENDCLI", T::TextoSempre, 25, "Complemento de cobrança"},
        {"COB_BAIRROCLI", T::TextoSempre, 30, "Bairro de cobrança"},
        {"COB_CIDADECLI", T::TextoSempre, 30, "Cidade de cobrança"},
        {"COB_CODUF", T::Texto, 2, "Estado de cobrança"},
        {"COB_CEPCLI", T::Digitos, 8, "CEP de cobrança"},
        {"COB_CONTATO", T::TextoSempre, 20, "Contato de cobrança"},
        {"COB_TEL", T::TextoSempre, 15, "Telefone de cobrança"},
    };
    return c;
}

// Gathers what validation needs from the database, so that ValidaCliente runs no query of its own.
// The customer's own code is passed along so that his own documents are not reported as
// duplicates.
TFatosCliente FatosCliente(QChar modo, const TCliente& c, QSqlDatabase db) {
    TFatosCliente f;
    f.CNPJDeOutro = ClientePorCNPJ(c.Campo("CNPJCLI"), c.Codigo, db);
    f.CPFDeOutro = ClientePorCPF(c.Campo("CPFCLI"), c.Codigo, db);
    const QString cond = c.Campo("CODCONDPAG").trimmed();
    // A blank condition skips the lookup and leaves the default of TFatosCliente in place.
    if (!cond.isEmpty()) {
        const auto k = CodigoDigitado(cond);
        // A code that is not a number gives false without a query. The condition must also have
        // Aplicacao S or A and not be inactive; a null Inativa counts as active.
        f.CondPagExiste = k && ValorSQL(QStringLiteral("Select CodCondPag From CondPag Where CodCondPag = :pCod and "
                                                       "(Aplicacao = 'S' or Aplicacao = 'A') and "
                                                       "coalesce(Inativa, 'N') = 'N'"),
                                        {*k}, db).isValid();
    }
    // Asked only for a new customer, since in an edit the code is expected to exist.
    if (modo == QLatin1Char('I')) f.CodigoExiste = CodigoExiste(c.Codigo, db);
    return f;
}

// An empty result means the customer may be saved. Otherwise it holds at most two failures: the
// first one found by checa and the billing address one.
std::vector<TFalhaParceiro> ValidaCliente(QChar modo, const TCliente& c, const TFatosCliente& fatos,
                                          const std::function<bool(const QString&)>& pergunta) {
    std::vector<TFalhaParceiro> r;
    // Blanks alone count as empty, in line with the trimming done on saving.
    const auto vazio = [&](const char* col) { return c.Campo(QLatin1String(col)).trimmed().isEmpty(); };

    // The CNPJ of another customer is a question; "Não" ends everything, the billing rule included.
    if (!vazio("CNPJCLI") && fatos.CNPJDeOutro &&
        !pergunta(QStringLiteral("ATENÇÃO! CNPJ já cadastrado para o cliente %1! Deseja Continuar?").arg(*fatos.CNPJDeOutro)))
        return {Falha(QString(), QStringLiteral("CNPJCLI"))};

    // Returns at the first failure, so the order of the checks decides which message the user
    // sees.
    const auto checa = [&]() -> std::optional<TFalhaParceiro> {
        if (modo != QLatin1Char('I') && !CodigoDigitado(c.Codigo))
            return Falha(QStringLiteral("Código do cliente não é um valor válido!"), QStringLiteral("CODCLI"), TTipoMensagem::Erro);
        // A new customer may leave the code blank, and GravaCliente then obtains a key; a text
        // that is not a number is still refused.
        if (modo == QLatin1Char('I') && !c.Codigo.trimmed().isEmpty() && !CodigoDigitado(c.Codigo))
            return Falha(QStringLiteral("Código do cliente não é um valor válido!"), QStringLiteral("CODCLI"), TTipoMensagem::Erro);
        if (vazio("NOMECLI")) return Falha(QStringLiteral("Nome do cliente deve ser informado!"), QStringLiteral("NOMECLI"));
        // Texts longer than their columns, and codes that are not numbers, are refused by name
        // rather than by the database.
        for (const auto& f : CamposCliente()) {
            const QString t = c.Campo(f.Coluna).trimmed();
            if (t.isEmpty()) continue;
            QString d;
            // Lengths are measured on the stored form, not the typed one: a CPF typed as
            // "123.456.789-09" has 14 characters but counts as 11. If DigitosDe stops at a letter
            // the count comes out short, and the CPF and CEP checks further down refuse the text.
            const int tamanho = f.Tipo == T::Digitos ? (DigitosDe(t, d), int(d.size()))
                                : f.Tipo == T::CNPJ  ? int(CNPJSemMascara(t).size())
                                : f.Tipo == T::IE    ? int(TextoIE(t).size())
                                                     : int(t.size());
            if (f.Tamanho > 0 && tamanho > f.Tamanho)
                return Falha(QStringLiteral("%1 pode ter no máximo %2 caracteres!").arg(f.Rotulo).arg(f.Tamanho), f.Coluna);
            // Minus one is the single negative accepted, and just in DIASBLOQCRED; SoDigitos would
            // refuse its sign.
            if (f.Tipo == T::Inteiro && !(SoDigitos(t) || (f.Coluna == QLatin1String("DIASBLOQCRED") && t == QLatin1String("-1"))))
                return Falha(QStringLiteral("%1 não é um valor válido!").arg(f.Rotulo), f.Coluna, TTipoMensagem::Erro);
        }
        QString digitos;
        // The shape is tested first, so VerificaCNPJ runs only on a text that FormaCNPJ accepted.
        if (!vazio("CNPJCLI") && (!FormaCNPJ(CNPJSemMascara(c.Campo("CNPJCLI"))) ||
                                  VerificaCNPJ(CNPJSemMascara(c.Campo("CNPJCLI")), false) != TResultadoCNPJ::Valido))
            return Falha(QStringLiteral("Cnpj não confere!"), QStringLiteral("CNPJCLI"), TTipoMensagem::Erro);
        // Unlike a repeated CNPJ, which the user may confirm, a repeated CPF is refused outright.
        if (!vazio("CPFCLI") && fatos.CPFDeOutro)
            return Falha(QStringLiteral("CPF já cadastrado para o cliente %1!").arg(*fatos.CPFDeOutro), QStringLiteral("CPFCLI"));
        if (!vazio("CPFCLI")) {
            // ValidaCPF is reached only with exactly 11 digits, and an EOrvalis from it counts as
            // an invalid number instead of escaping from the validation.
            bool ok = DigitosDe(c.Campo("CPFCLI"), digitos) && digitos.size() == 11;
            try {
                ok = ok && ValidaCPF(digitos);
            } catch (const EOrvalis&) {
                ok = false;
            }
            if (!ok) return Falha(QStringLiteral("CPF não confere!"), QStringLiteral("CPFCLI"), TTipoMensagem::Erro);
        }
        // A state registration can only be judged against a state, so it is refused without one;
        // the check at the end relies on this.
        if (vazio("CODUF") && !vazio("IECLI"))
            return Falha(QStringLiteral("Endereço do cliente incompleto!"), QStringLiteral("ENDCLI"));
        // Each of the three postal codes may be blank, but a filled one needs eight digits:
        // "01310-100" passes, "1310-100" does not.
        for (const char* cep : {"CEPCLI", "ENT_CEPCLI", "COB_CEPCLI"})
            if (!vazio(cep) && (!DigitosDe(c.Campo(QLatin1String(cep)), digitos) || digitos.size() != 8))
                return Falha(QStringLiteral("CEP inválido!"), QLatin1String(cep));
        // Only receives the parsed number for the tests below; the save converts the text again.
        double v = 0;
        if (!vazio("LIMITECREDITO") && !TentaLerValor(c.Campo("LIMITECREDITO"), v))
            return Falha(QStringLiteral("Limite de credito não é um valor válido!"), QStringLiteral("LIMITECREDITO"), TTipoMensagem::Erro);
        if (!fatos.CondPagExiste)
            return Falha(QStringLiteral("Condição de pagamento inválida!"), QStringLiteral("CODCONDPAG"));
        if (!vazio("LIMITEDESCONTO") && !TentaLerValor(c.Campo("LIMITEDESCONTO"), v))
            return Falha(QStringLiteral("Limite de desconto não é um valor válido!"), QStringLiteral("LIMITEDESCONTO"), TTipoMensagem::Erro);
        for (const char* col : {"LIMITECREDITOPADRAO", "COMISSAO", "TXBOLETO"})
            if (!vazio(col) && !TentaLerValor(c.Campo(QLatin1String(col)), v))
                return Falha(QStringLiteral("Valor inválido!"), QLatin1String(col), TTipoMensagem::Erro);
        // Tries the very conversion the save will use. A date that passes ValidaData but fails to
        // convert is thus reported on its field instead of being thrown out of GravaCliente.
        if (!vazio("DATANASC")) {
            bool ok = ValidaData(c.Campo("DATANASC"));
            if (ok) {
                try {
                    ValorDoCampo({"DATANASC", T::Data, 0, {}}, c.Campo("DATANASC"));
                } catch (const EOrvalis&) {
                    ok = false;
                }
            }
            if (!ok) return Falha(QStringLiteral("Data de nascimento inválida!"), QStringLiteral("DATANASC"));
        }
        // True when exactly one of the two is filled; the failure names the empty one.
        if (vazio("CODFINAL") != vazio("CODCONDPAG"))
            return Falha(QStringLiteral("Informe a finalizadora e condição de pagamento!"),
                         vazio("CODFINAL") ? QStringLiteral("CODFINAL") : QStringLiteral("CODCONDPAG"));
        // An early answer from the facts fetched before. The code may still be taken by the time
        // of the insert, where the duplicate key is caught and gives the same message.
        if (modo == QLatin1Char('I') && fatos.CodigoExiste)
            return Falha(QStringLiteral("Código já existente!"), QStringLiteral("CODCLI"));
        // Comes last in checa, so the user is not asked to confirm a registration when an earlier
        // check already refuses the customer. ISENTO is not validated.
        if (!vazio("CODUF") && !vazio("IECLI")) {
            const QString ie = TextoIE(c.Campo("IECLI"));
            if (ie != QLatin1String("ISENTO") && !ValidaIE(ie, c.Campo("CODUF").trimmed().toUpper()) &&
                !pergunta(QStringLiteral("Inscrição estadual inválida! Confirma?")))
                return Falha(QString(), QStringLiteral("IECLI"));
        }
        return std::nullopt;
    };
    // The billing rule below runs even after a failure here, so both can be reported together.
    if (auto f = checa()) r.push_back(*f);

    int preenchidos = 0;
    for (const QString& col : CamposCobranca())
        if (!c.Campo(col).trimmed().isEmpty()) ++preenchidos;
    // With street and number alone the count is 2 and the rule fails; 0 and 6 pass.
    if (preenchidos != 0 && preenchidos != CamposCobranca().size())
        r.push_back(Falha(QStringLiteral("Preencha todos os campos referente endereço de cobrança!"), QStringLiteral("COB_ENDCLI")));
    return r;
}

// A code that is not a number gives false without touching the database.
bool CodigoExiste(const QString& codigo, QSqlDatabase db) {
    const auto k = CodigoDigitado(codigo);
    return k && ValorLeitura(QStringLiteral("Select CodCli From Clientes Where CodCli = :pCodCli"), {*k}, db).isValid();
}

namespace {
// Finds another customer with the same document, or nullopt. The column name becomes part of the
// SQL text, so it must come from code, as the two callers below do with their literals; the
// document itself is bound.
std::optional<int> ClientePorDocumento(const QString& coluna, const QString& d, const QString& codigoProprio, QSqlDatabase db) {
    // Without this, customers with no document could be matched with one another.
    if (d.isEmpty()) return std::nullopt;
    QString sql = QStringLiteral("Select First 1 CodCli From Clientes Where %1 = :pDoc").arg(coluna);
    QVariantList v = {d};
    // A blank code, as in a new customer, adds no exclusion, so the search then covers the whole
    // table.
    if (const auto k = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and CodCli <> :pCodCli");
        v << *k;
    }
    const QVariant r = ValorLeitura(sql, v, db);
    if (!r.isValid()) return std::nullopt;
    return r.toInt();
}
}  // namespace

// The document is normalised by the same function that ValorDoCampo uses on saving, so typed
// punctuation does not hide a match.
std::optional<int> ClientePorCNPJ(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db) {
    return ClientePorDocumento(QStringLiteral("CNPJCli"), CNPJOuNulo(cnpj).toString(), codigoProprio, db);
}
std::optional<int> ClientePorCPF(const QString& cpf, const QString& codigoProprio, QSqlDatabase db) {
    return ClientePorDocumento(QStringLiteral("CPFCli"), DigitosOuNulo(cpf).toString(), codigoProprio, db);
}

// Gives nullopt both for a code that is not a number and for a customer that is not there; callers
// cannot tell the two apart.
std::optional<TCliente> CarregaCliente(const QString& codigo, QSqlDatabase db) {
    const auto k = CodigoDigitado(codigo);
    if (!k) return std::nullopt;
    QStringList cols;
    for (const auto& f : CamposCliente()) cols << f.Coluna;
    // A read: the read-only transaction, no page written for it.
    TLeituraSQL q(QStringLiteral("Select %1, Inativo, UltAltLimiteCredito From Clientes Where CodCli = :pCodCli")
                      .arg(cols.join(QStringLiteral(", "))),
                  QVariantList{*k}, db);
    if (!q.Proxima()) return std::nullopt;
    TCliente c;
    c.Codigo = QString::number(*k);
    // Values are read by position, so this loop must follow the order in which the select list was
    // built; the two extra columns come after the table's.
    int i = 0;
    for (const auto& f : CamposCliente()) c.Campos.insert(f.Coluna, TextoDoValor(f, q.Valor(i++)));
    // Anything but exactly S, null included, loads as N.
    c.Campos.insert(QStringLiteral("INATIVO"), q.Valor(i++).toString() == QLatin1String("S") ? "S" : "N");
    c.Campos.insert(QStringLiteral("ULTALTLIMITECREDITO"), TextoDoValor({{}, T::Data, 0, {}}, q.Valor(i)));
    return c;
}

// Inserts when modo is 'I' and updates otherwise; after an insert c.Codigo holds the final code.
// The copy in carregado tells which columns the user changed, and lido is what the stored row is
// compared with. The limit in limiteAnterior is both the old value for the log and the condition
// of the update.
void GravaCliente(QChar modo, TCliente& c, const QString& limiteAnterior, const QString& usuario, const QDate& hoje,
                  QSqlDatabase db, const TCliente* carregado, const TCliente* lido) {
    // Conversions first: a text that does not convert stops here, before anything is written.
    QStringList cols;
    // Runs parallel to cols: the same index means the same column in both, which the update relies
    // on.
    QVariantList vals;
    for (const auto& f : CamposCliente()) {
        cols << f.Coluna;
        vals << ValorDoCampo(f, c.Campo(f.Coluna));
    }
    const int iLimite = int(cols.indexOf(QStringLiteral("LIMITECREDITO")));
    // A blank limit is stored as zero, not null.
    if (vals[iLimite].isNull()) vals[iLimite] = 0.0;
    // Both limits get the same rounding to two places, so a difference below a cent neither writes
    // a log row nor moves the date of the last change.
    const double anterior = Arredonda(ValorOuZero(limiteAnterior), 2);
    const double atual = Arredonda(vals[iLimite].toDouble(), 2);
    const bool mudouLimite = anterior != atual;

    // Logs the old and new limit. It runs after the customer row is written and, for a typed code
    // or an update, before the confirmation, so the two are kept together.
    const auto registraAlteracao = [&](int codigo) {
        if (!mudouLimite) return;
        ExecutaSQL(QStringLiteral("Insert into AltCredCliente (CodCli, LimCreditoAnterior, LimCreditoAtual, DtAlteracao, Hora, "
                                  "Usuario) Values (:pCodCli, :pAnterior, :pAtual, :pData, :pHora, :pUsuario)"),
                   {codigo, anterior, atual, hoje, QTime::currentTime().toString(QStringLiteral("hh:mm")), usuario}, db);
    };

    try {
        if (modo == QLatin1Char('I')) {
            // The placeholders take the column names, and the bound list must keep their order:
            // the code, the columns, then the date.
            QStringList marcas;
            for (const QString& col : cols) marcas << QLatin1Char(':') + col;
            const QString sql = QStringLiteral("Insert into Clientes (CodCli, %1, Inativo, UltAltLimiteCredito) Values (:pCodCli, %2, "
                                               "'N', :pHoje)")
                                    .arg(cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
            // The key is a parameter because it comes either from the user or from
            // GravaComChaveNova, which is handed this function.
            const auto grava = [&](int k) {
                ExecutaSQL(sql, QVariantList{k} + vals + QVariantList{hoje}, db);
                registraAlteracao(k);
            };
            if (const auto typed = CodigoDigitado(c.Codigo)) {
                // A code typed by the user is kept or refused, never replaced by another.
                TTransacao t(db);
                try {
                    grava(*typed);
                } catch (const EBancoDados& e) {
                    // Only a duplicate key gets this message; other database errors go on to the
                    // outer handler.
                    if (e.ChaveDuplicada()) throw EOrvalis(QStringLiteral("Código já existente!"));
                    throw;
                }
                t.Confirma();
                // Set after the confirmation, so a failed insert leaves the code as it was typed.
                c.Codigo = QString::number(*typed);
            } else {
                // Hands the key obtained back to the caller through c.
                c.Codigo = QString::number(GravaComChaveNova(QStringLiteral("Clientes"), QStringLiteral("CodCli"), grava, 0, db));
            }
            return;
        }

        const auto k = CodigoDigitado(c.Codigo);
        if (!k) throw EOrvalis(QStringLiteral("Código do cliente não é um valor válido!"));
        QStringList sets;
        QVariantList v;
        // Without the loaded copy every column is written; with it, only what the user changed.
        const auto mudou = [&](const QString& col) { return !carregado || c.Campo(col) != carregado->Campo(col); };
        // Names of the changed columns, kept for the comparison with the stored row below.
        QStringList alteradas;
        for (int i = 0; i < cols.size(); ++i)
            if (mudou(cols[i])) {
                sets << cols[i] + QStringLiteral(" = :") + cols[i];
                v << vals[i];
                alteradas << cols[i];
            }
        // Not part of CamposCliente, so the loop above does not cover it. An INATIVO that does not
        // start with S is written as N.
        if (mudou(QStringLiteral("INATIVO"))) {
            sets << QStringLiteral("Inativo = :pInativo");
            v << (c.Campo("INATIVO").startsWith(QLatin1Char('S')) ? QStringLiteral("S") : QStringLiteral("N"));
            alteradas << QStringLiteral("INATIVO");
        }
        // The date moves only together with the limit, so it agrees with the log row written
        // below.
        if (mudouLimite) {
            sets << QStringLiteral("UltAltLimiteCredito = :pHoje");
            v << hoje;
        }
        // Nothing changed: the row only has to still exist (the limit check below sees to it).
        if (sets.isEmpty()) sets << QStringLiteral("CodCli = CodCli");
        // These feed the two placeholders of the Where clause, so they must come after the values
        // of the Set list.
        v << *k << anterior;
        // Opened before the row is read again, so that check, the update and the log row belong to
        // one transaction.
        TTransacao t(db);
        // Skipped unless both copies were passed; the limit condition in the update applies either
        // way.
        if (carregado && lido) {
            // What the user changed must still be what he saw: another change to the same column
            // since the load is not overwritten.
            const auto agora = CarregaCliente(c.Codigo, db);
            // The customer was deleted since he was loaded.
            if (!agora) throw EOrvalis(kMsgRegistroAlterado);
            for (const QString& col : alteradas)
                // The limit has its own check and message in the update below.
                if (col != QLatin1String("LIMITECREDITO") && agora->Campo(col) != lido->Campo(col))
                    throw EOrvalis(kMsgRegistroAlterado);
        }
        // The update holds only while the stored limit is still the one this window loaded: a limit
        // changed at another workstation in between is not overwritten.
        const int n = ExecutaContando(QStringLiteral("Update Clientes set %1 Where CodCli = :pCodCli and "
                                                     "abs(coalesce(LimiteCredito, 0) - :pAnterior) < 0.005")
                                          .arg(sets.join(QStringLiteral(", "))),
                                      v, db);
        // If 500 was loaded and 800 is stored now, the difference of 300 fails the condition and
        // no row is updated. CodigoExiste then tells a changed limit from a customer who is gone.
        if (n == 0)
            throw EOrvalis(CodigoExiste(c.Codigo, db) ? kMsgLimiteAlterado : kMsgRegistroAlterado);
        // Placed after the row count test, so a refused update leaves no log entry.
        registraAlteracao(*k);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Database failures of the insert and the update alike leave here as EOrvalis with a
        // readable message.
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), kMsgGravacao));
    }
}

// False as soon as one quote, order or receivable names the customer. The table names are fixed in
// code, because a table cannot be a bound parameter.
bool PodeExcluir(int codigo, QSqlDatabase db) {
    for (const char* tabela : {"Orcamentos", "Pedidos", "CtReceb"})
        if (ValorSQL(QStringLiteral("Select First 1 1 From %1 Where CodCli = :pCodCli").arg(QLatin1String(tabela)), {codigo}, db)
                .isValid())
            return false;
    return true;
}

// Deletes only a customer without movements. The checks come before the delete and throw their own
// messages, so the user learns what stands in the way instead of getting a plain database error.
void ExcluiCliente(const QString& codigo, QSqlDatabase db) {
    const auto k = CodigoDigitado(codigo);
    if (!k) throw EOrvalis(QStringLiteral("Código do cliente não é um valor válido!"));
    try {
        TTransacao t(db);
        if (!PodeExcluir(*k, db)) throw EOrvalis(kMsgClienteMovimentado);
        // Card receipts name "no customer" as 0, so no key guards them: they are looked at here,
        // in the delete's own transaction (cheques and cashier entries are guarded by their keys).
        if (ValorSQL(QStringLiteral("Select First 1 1 From LancamentosCartao Where CodCli = :pCodCli"), {*k}, db).isValid())
            throw EOrvalis(kMsgClienteMovimentado);
        // The hand-kept sales list keeps its entries: the user is told where to remove them.
        if (ValorSQL(QStringLiteral("Select First 1 1 From RelVendas Where CodCli = :pCodCli"), {*k}, db).isValid())
            throw EOrvalis(QStringLiteral("Cliente possui lançamentos na relação de vendas. Exclua-os em Movimentações > "
                                          "Relação de Vendas antes de excluir o cliente."));
        // Payment forms and the credit log go with the row (cascading keys); vehicles are unlinked.
        ExecutaUmaLinha(QStringLiteral("Delete From Clientes Where CodCli = :pCodCli"), {*k}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Rows guarded by a key make the delete itself fail, and that failure is worded here, with
        // kMsgClienteMovimentado at hand for it.
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgClienteMovimentado, kMsgGravacao));
    }
}

// Code and description of the payment forms linked to the customer, in code order; the list is
// empty when there are none.
QList<QPair<int, QString>> FinalizadorasDoCliente(int codigo, QSqlDatabase db) {
    QList<QPair<int, QString>> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select fc.CodFinal, f.DesFinal From FinalizadorasClientes fc Join Finalizadoras f "
                                            "on f.CodFinal = fc.CodFinal Where fc.CodCli = :pCodCli Order by fc.CodFinal"),
                             {codigo}, db);
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

void GravaFinalizadoraCliente(int codCli, const QString& codFinal, QSqlDatabase db) {
    if (codFinal.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Finalizadora deve ser informada!"));
    const auto k = CodigoDigitado(codFinal);
    // Looked up beforehand so that an unknown code gets its own message; one that is not a number
    // is refused without a query.
    if (!k || !ValorSQL(QStringLiteral("Select CodFinal From Finalizadoras Where CodFinal = :p"), {*k}, db).isValid())
        throw EOrvalis(QStringLiteral("Finalizadora invalida!"));
    try {
        ExecutaSQL(QStringLiteral("Insert into FinalizadorasClientes (CodCli, CodFinal) Values (:pCodCli, :pCodFinal)"), {codCli, *k}, db);
    } catch (const EBancoDados& e) {
        // A repeated link is found by the insert itself, so two workstations adding the same one
        // at once still get a clear answer.
        if (e.ChaveDuplicada()) throw EOrvalis(QStringLiteral("Finalizadora já cadastrada para o cliente!"));
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), kMsgGravacao));
    }
}

}  // namespace orv
