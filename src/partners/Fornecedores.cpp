/*
 * Loads, checks, saves and deletes suppliers, with their encoded password and their links to
 * manufacturers. A save is meant to run in steps: FatosFornecedor does the lookups,
 * ValidaFornecedor judges the typed data against those facts without touching the database, and
 * GravaFornecedor writes without repeating these checks. The password is encoded with the shop's
 * key on saving, while loading also accepts older forms of it. Database errors during a write are
 * turned into EOrvalis with a message for the user.
 */
#include "partners/Fornecedores.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "partners/InscricaoEstadual.h"

#include <QSqlQuery>

namespace orv {

namespace {
const QString kMsgGravacao = QStringLiteral("Erro ao gravar o fornecedor!\r\n");
// Limits the password as typed, not the longer text that may result from encoding it.
constexpr int kTamanhoSenha = 6;

// Text that is not a code becomes a NULL of integer type without any error. ValidaFornecedor is
// what refuses a mistyped code, so skipping it would silently clear the column.
QVariant InteiroOuNulo(const QString& t) {
    const auto k = CodigoDigitado(t);
    return k ? QVariant(*k) : QVariant(QMetaType(QMetaType::Int));
}
// True for an empty text as well. "12345-678" passes and "12345x678" does not.
bool SoDigitosEPontuacao(const QString& t) {
    for (QChar c : t)
        if (!c.isDigit() && !QStringLiteral(".-/ ").contains(c)) return false;
    return true;
}
// Used both for the check and for the stored value, so what was validated is what gets written.
// The upper case also lets a typed "isento" match "ISENTO".
QString IESemPontuacao(const QString& ie) { return RemoveFormatacao(ie.trimmed()).toUpper(); }
}  // namespace

// Gathers what ValidaFornecedor needs from the database. A lookup is made only for a field that
// holds something usable; otherwise its fact keeps the default from TFatosFornecedor, so an empty
// optional field is not looked up.
TFatosFornecedor FatosFornecedor(QChar modo, const TFornecedor& f, QSqlDatabase db) {
    TFatosFornecedor r;
    // An insert has no code of its own to leave out of the search; an edit passes its code so that
    // it does not collide with itself.
    r.CNPJDeOutro = CNPJFornecedorCadastrado(f.CNPJ, modo == QLatin1Char('I') ? QString() : f.Codigo, db);
    if (const auto c = CodigoDigitado(f.CodCidade))
        r.CidadeExiste = ValorSQL(QStringLiteral("Select CodCidade From Cidades Where CodCidade = :p"), {*c}, db).isValid();
    // Existing is not enough: the account must belong to a group of type 'D' with a positive code.
    // That is why the refusal speaks of a missing account or one that is not a debit account.
    if (const auto c = CodigoDigitado(f.CodContaPadrao))
        r.ContaExiste = ValorSQL(QStringLiteral("Select c.CodConta From PlanoCtContas c Join PlanoCtGrupos g on g.CodGrupo = "
                                                "c.CodGrupo Where c.CodConta = :p and g.Tipo = 'D' and g.CodGrupo > 0"),
                                 {*c}, db)
                            .isValid();
    if (!f.UF.trimmed().isEmpty())
        r.UFExiste = ValorSQL(QStringLiteral("Select CodUF From UF Where CodUF = :p"), {f.UF.trimmed().toUpper()}, db).isValid();
    if (const auto g = CodigoDigitado(f.CodGrupoCotacao))
        r.GrupoExiste =
            ValorSQL(QStringLiteral("Select CodGrupoCotacao From FornecGrupoCotacao Where CodGrupoCotacao = :p"), {*g}, db).isValid();
    return r;
}

// Returns the first failure, or nullopt when the supplier may be saved. The facts must come from
// FatosFornecedor for the same mode and the same data, or the answer describes another state. The
// order matters: the question to the user comes last, so nobody is asked to accept a registration
// that another field would refuse anyway. pergunta must be callable, as an empty std::function
// throws when called.
std::optional<TFalhaParceiro> ValidaFornecedor(QChar modo, const TFornecedor& f, const TFatosFornecedor& fatos,
                                               const std::function<bool(const QString&)>& pergunta) {
    using M = TTipoMensagem;
    const auto falha = [](const QString& m, M t, const QString& campo) { return TFalhaParceiro{m, t, campo, true}; };
    if (modo != QLatin1Char('I') && !CodigoDigitado(f.Codigo))
        return falha(QStringLiteral("Código do fornecedor não é um valor válido!"), M::Erro, QStringLiteral("Codigo"));
    if (f.Nome.trimmed().isEmpty()) return falha(QStringLiteral("Nome do fornecedor deve ser informado!"), M::Aviso, QStringLiteral("Nome"));
    // Texts longer than their columns and codes that are not numbers are refused by name.
    const struct {
        // Points into f, so the table costs no copies and is valid only during this call.
        const QString* texto;
        int tamanho;
        const char *rotulo, *campo;
    } textos[] = {{&f.Nome, 60, "Nome do fornecedor", "Nome"}, {&f.NomeFantasia, 40, "Nome de fantasia", "NomeFantasia"},
                  {&f.Endereco, 40, "Endereço", "Endereco"}, {&f.Numero, 5, "nº", "Numero"},
                  {&f.Complemento, 25, "Complemento", "Complemento"}, {&f.Bairro, 30, "Bairro", "Bairro"},
                  {&f.Telefone, 15, "Telefone", "Telefone"}, {&f.Fax, 15, "Fax", "Fax"}, {&f.Contato, 15, "Contato", "Contato"},
                  {&f.Email, 100, "E-Mail", "Email"}, {&f.IE, 20, "Inscrição estadual", "IE"},
                  {&f.Observacao, 255, "Observação", "Observacao"}};
    // Lengths are taken after trimming: a number of "12345" fits its limit of 5, while "123456" is
    // refused. The labels carry accents and are decoded as UTF-8; the field names are plain ASCII.
    for (const auto& t : textos)
        if (t.texto->trimmed().size() > t.tamanho)
            return falha(QStringLiteral("%1 pode ter no máximo %2 caracteres!").arg(QString::fromUtf8(t.rotulo)).arg(t.tamanho), M::Aviso,
                         QLatin1String(t.campo));
    const struct {
        const QString* texto;
        const char *msg, *campo;
    } codigos[] = {{&f.CodCidade, "Código da cidade não é um valor válido!", "CodCidade"},
                   {&f.CodContaPadrao, "Conta padrão não é um valor válido!", "CodContaPadrao"},
                   {&f.CodGrupoCotacao, "Grupo de cotação não é um valor válido!", "CodGrupoCotacao"}};
    // Has to come before the facts are judged: FatosFornecedor makes no lookup for a text that is
    // not a code, so its fact says nothing about what was typed.
    for (const auto& c : codigos)
        if (!c.texto->trimmed().isEmpty() && !CodigoDigitado(*c.texto))
            return falha(QString::fromUtf8(c.msg), M::Erro, QLatin1String(c.campo));
    if (!fatos.CidadeExiste) return falha(QStringLiteral("Cidade não cadastrada!"), M::Aviso, QStringLiteral("CodCidade"));
    if (!fatos.UFExiste) return falha(QStringLiteral("Estado não cadastrado!"), M::Aviso, QStringLiteral("UF"));
    if (!fatos.ContaExiste)
        return falha(QStringLiteral("Conta padrão não cadastrada ou não é uma conta de débito!"), M::Aviso,
                     QStringLiteral("CodContaPadrao"));
    if (!fatos.GrupoExiste) return falha(QStringLiteral("Grupo de cotação não cadastrado!"), M::Aviso, QStringLiteral("CodGrupoCotacao"));
    const QString cep = DigitosOuNulo(f.Cep).toString();
    // Both tests are needed. The length alone would let stray letters through if eight digits
    // remained, and the character test alone would accept a code that is too short.
    if (!f.Cep.trimmed().isEmpty() && (!SoDigitosEPontuacao(f.Cep) || cep.size() != 8))
        return falha(QStringLiteral("CEP inválido!"), M::Aviso, QStringLiteral("Cep"));
    // The form is checked first, so the message about another supplier appears only for a
    // well-formed CNPJ. An empty one passes both tests.
    if (!f.CNPJ.trimmed().isEmpty() && !FormaCNPJ(CNPJSemMascara(f.CNPJ)))
        return falha(QStringLiteral("Cnpj não confere!"), M::Erro, QStringLiteral("CNPJ"));
    if (!f.CNPJ.trimmed().isEmpty() && fatos.CNPJDeOutro)
        return falha(QStringLiteral("CNPJ já cadastrado para o fonecedor %1!").arg(*fatos.CNPJDeOutro), M::Informacao,
                     QStringLiteral("CNPJ"));
    // ValidaIE needs the state to judge the number, so a registration without a state is refused
    // here instead of being left unchecked below.
    if (f.UF.trimmed().isEmpty() && !f.IE.trimmed().isEmpty())
        return falha(QStringLiteral("É necessário completar o endereço do fornecedor!"), M::Aviso, QStringLiteral("Endereco"));
    // The comparison is on the text as typed, spaces included, while the length below is taken
    // after trimming, because GravaFornecedor encodes the trimmed password.
    if ((!f.Senha.isEmpty() || !f.ConfirmaSenha.isEmpty()) && f.Senha != f.ConfirmaSenha)
        return falha(QStringLiteral("A senha nao confere!"), M::Aviso, QStringLiteral("Senha"));
    if (f.Senha.trimmed().size() > kTamanhoSenha)
        return falha(QStringLiteral("A senha pode ter no máximo %1 caracteres!").arg(kTamanhoSenha), M::Aviso, QStringLiteral("Senha"));
    if (!f.UF.trimmed().isEmpty() && !f.IE.trimmed().isEmpty()) {
        const QString ie = IESemPontuacao(f.IE);
        // "ISENTO" skips the check. For another value that ValidaIE rejects the user decides: yes
        // lets the save go on, no returns the failure.
        if (ie != QLatin1String("ISENTO") && !ValidaIE(ie, f.UF.trimmed().toUpper()) &&
            !pergunta(QStringLiteral("Inscrição estadual inválida. Continua?")))
            return falha(QStringLiteral("Corrija a Inscrição Estadual!"), M::Erro, QStringLiteral("IE"));
    }
    return std::nullopt;
}

// Finds a supplier that already has this CNPJ and returns its code. With no CNPJ it returns
// nullopt at once, so suppliers without one do not count as duplicates of each other.
// codigoProprio is left out of the search when it is a valid code; otherwise the search covers the
// whole table.
std::optional<int> CNPJFornecedorCadastrado(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db) {
    const QString d = CNPJOuNulo(cnpj).toString();
    if (d.isEmpty()) return std::nullopt;
    QString sql = QStringLiteral("Select First 1 CodFor From Fornecedores Where CNPJFor = :pCNPJ");
    QVariantList v = {d};
    if (const auto k = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and CodFor <> :pCodFor");
        v << *k;
    }
    const QVariant r = ValorSQL(sql, v, db);
    if (!r.isValid()) return std::nullopt;
    return r.toInt();
}

std::optional<TFornecedor> CarregaFornecedor(const QString& codigo, QSqlDatabase db) {
    const auto k = CodigoDigitado(codigo);
    if (!k) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NomeFor, NomeFantFor, EndFor, NumEndFor, ComplEndFor, BairroFor, CodCidade, CodUF, "
                                            "CepFor, TelFor, FaxFor, ContatoFor, Email, CNPJFor, IEFor, Observacao, CodContaPadrao, "
                                            "CodGrupoCotacao, Senha, TipoFor, OptanteSimples, RegimeEspecial, Inativo "
                                            "From Fornecedores Where CodFor = :pCodFor"),
                             {*k}, db);
    if (!q.next()) return std::nullopt;
    TFornecedor f;
    f.Codigo = QString::number(*k);
    // These pointers must stay in the order of the first 18 columns of the Select, as the loop
    // pairs them by index. A column added in the middle shifts the rest, including the fixed
    // indexes 18 to 22 below.
    QString* campos[] = {&f.Nome, &f.NomeFantasia, &f.Endereco, &f.Numero, &f.Complemento, &f.Bairro, &f.CodCidade, &f.UF, &f.Cep,
                         &f.Telefone, &f.Fax, &f.Contato, &f.Email, &f.CNPJ, &f.IE, &f.Observacao, &f.CodContaPadrao,
                         &f.CodGrupoCotacao};
    for (int i = 0; i < 18; ++i) *campos[i] = q.value(i).isNull() ? QString() : q.value(i).toString();
    const QString senha = q.value(18).toString();
    // Kept with the shop's key, so every workstation reads it; one an older version kept with this
    // workstation's own key is still read here, and saving stores it with the shop's key. One this
    // workstation cannot read shows empty, and saving without typing another leaves it as stored.
    f.Senha.clear();
    // A stored password that is not encoded is shown as it stands; the next save encodes it.
    if (!EstaCodificado(senha)) {
        f.Senha = senha;
    } else {
        // The shop's key is tried first and the workstation's own only after that fails. Both
        // failures are swallowed on purpose, so an unreadable password does not stop the rest of
        // the record from loading.
        try {
            f.Senha = CifraSenhaFornecedor(senha, db);
        } catch (const EOrvalis&) {
            try {
                f.Senha = Decodifica(senha);
            } catch (const EOrvalis&) {
                f.Senha.clear();
            }
        }
    }
    // Filled with the same text so that saving an untouched record passes the comparison in
    // ValidaFornecedor.
    f.ConfirmaSenha = f.Senha;
    f.TipoFor = q.value(19).toInt();
    f.OptanteSimples = q.value(20).toString() == QLatin1String("S");
    f.RegimeEspecial = q.value(21).toString() == QLatin1String("S");
    f.Inativo = q.value(22).toString() == QLatin1String("S");
    return f;
}

// Expects data that ValidaFornecedor has accepted. A null fabricantes leaves the stored links
// alone, while an empty list removes them. After an insert f.Codigo receives the new key.
void GravaFornecedor(QChar modo, TFornecedor& f, const QList<int>* fabricantes, QSqlDatabase db) {
    const QString senha = f.Senha.trimmed();
    // Stored with the shop's key only: a workstation without it is refused with what to do before
    // anything is written, rather than storing what the others could not read.
    const QString cifrada = senha.isEmpty() ? QString() : CodificaLoja(senha, db);
    // No password typed over one this workstation could not read: the stored one stays.
    bool mantemSenha = false;
    // An insert has no stored password to keep, so the question arises only for an existing row.
    if (senha.isEmpty() && modo != QLatin1Char('I')) {
        if (const auto k = CodigoDigitado(f.Codigo)) {
            const QString guardada = ValorSQL(QStringLiteral("Select Senha From Fornecedores Where CodFor = :pCodFor"), {*k}, db).toString();
            if (EstaCodificado(guardada)) {
                try {
                    // Called just to see whether it throws; the result is dropped. When it can be
                    // read, an empty field means the user cleared it, and the column becomes NULL.
                    CifraSenhaFornecedor(guardada, db);
                } catch (const EOrvalis&) {
                    mantemSenha = true;
                }
            }
        }
    }
    // Holds 22 values in the order of the insert's :a1 to :a22, with the password at index 18. The
    // update cuts the list at that index, so a new field placed before the password means changing
    // the mid(18) calls too. qBound brings the type into 0 to 6: a 9 is stored as 6 and a -1 as 0.
    const QVariantList v = {TextoOuNulo(f.Nome), TextoOuNulo(f.NomeFantasia), TextoOuNulo(f.Endereco), TextoOuNulo(f.Numero),
                            TextoOuNulo(f.Complemento), TextoOuNulo(f.Bairro), InteiroOuNulo(f.CodCidade), TextoOuNulo(f.UF),
                            DigitosOuNulo(f.Cep), TextoOuNulo(f.Telefone), TextoOuNulo(f.Fax), TextoOuNulo(f.Contato),
                            TextoOuNulo(f.Email, false), CNPJOuNulo(f.CNPJ), TextoOuNulo(IESemPontuacao(f.IE)),
                            TextoOuNulo(f.Observacao, false), InteiroOuNulo(f.CodContaPadrao), InteiroOuNulo(f.CodGrupoCotacao),
                            cifrada.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cifrada),
                            qBound(0, f.TipoFor, 6), f.OptanteSimples ? "S" : "N", f.RegimeEspecial ? "S" : "N"};
    // Runs inside the caller's transaction, because it deletes the old links before writing the
    // new ones. Repeated codes are written once: 7, 3, 7 stores 7 and 3.
    const auto gravaFabricantes = [&](int chave) {
        if (!fabricantes) return;
        ExecutaSQL(QStringLiteral("Delete From FornecedoresFabr Where CodFor = :pCodFor"), {chave}, db);
        QList<int> feitos;
        for (int fab : *fabricantes) {
            if (feitos.contains(fab)) continue;
            feitos << fab;
            ExecutaSQL(QStringLiteral("Insert into FornecedoresFabr (CodFor, CodFabr) Values (:pCodFor, :pCodFabr)"), {chave, fab}, db);
        }
    };
    try {
        if (modo == QLatin1Char('I')) {
            // The row comes before its links, which need the new key. Inativo is fixed as 'N' in
            // the statement, so f.Inativo has no effect on an insert.
            const int chave = GravaComChaveNova(QStringLiteral("Fornecedores"), QStringLiteral("CodFor"), [&](int k) {
                ExecutaSQL(QStringLiteral("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor, EndFor, NumEndFor, ComplEndFor, "
                                          "BairroFor, CodCidade, CodUF, CepFor, TelFor, FaxFor, ContatoFor, Email, CNPJFor, IEFor, "
                                          "Observacao, CodContaPadrao, CodGrupoCotacao, Senha, TipoFor, OptanteSimples, "
                                          "RegimeEspecial, Inativo) Values (:k, :a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8, :a9, :a10, "
                                          ":a11, :a12, :a13, :a14, :a15, :a16, :a17, :a18, :a19, :a20, :a21, :a22, 'N')"),
                           QVariantList{k} + v, db);
                gravaFabricantes(k);
            }, 0, db);
            f.Codigo = QString::number(chave);
            return;
        }
        const auto k = CodigoDigitado(f.Codigo);
        if (!k) throw EOrvalis(QStringLiteral("Código do fornecedor não é um valor válido!"));
        TTransacao t(db);
        // When :pMantem is 'S' the column is set to its own value, and the NULL bound to :a19 is
        // ignored. The binding order is 18 fields, that flag, the 4 values from the password on,
        // then Inativo and the key: 25 in all.
        ExecutaUmaLinha(QStringLiteral("Update Fornecedores set NomeFor = :a1, NomeFantFor = :a2, EndFor = :a3, NumEndFor = :a4, "
                                       "ComplEndFor = :a5, BairroFor = :a6, CodCidade = :a7, CodUF = :a8, CepFor = :a9, TelFor = :a10, "
                                       "FaxFor = :a11, ContatoFor = :a12, Email = :a13, CNPJFor = :a14, IEFor = :a15, "
                                       "Observacao = :a16, CodContaPadrao = :a17, CodGrupoCotacao = :a18, "
                                       "Senha = Case When :pMantem = 'S' Then Senha Else :a19 End, "
                                       "TipoFor = :a20, OptanteSimples = :a21, RegimeEspecial = :a22, Inativo = :a23 "
                                       "Where CodFor = :k"),
                        v.mid(0, 18) + QVariantList{mantemSenha ? "S" : "N"} + v.mid(18) + QVariantList{f.Inativo ? "S" : "N", *k}, db);
        gravaFabricantes(*k);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // A row deleted elsewhere between the check and the write: the refusal names what it was.
        if (e.ChaveEstrangeira()) {
            // The violated constraint is recognised by its name in the server's text, put in upper
            // case first. The names must match those in the database; a foreign key not listed
            // here ends in the manufacturer message.
            const QString t = e.TextoServidor().toUpper();
            if (t.contains(QLatin1String("FK_FORNECEDORES_UF"))) throw EOrvalis(QStringLiteral("Estado não cadastrado!"));
            if (t.contains(QLatin1String("FK_FORNECEDORES_CIDADES"))) throw EOrvalis(QStringLiteral("Cidade não cadastrada!"));
            if (t.contains(QLatin1String("FK_FORNECEDORES_GRUPOCOTACAO")))
                throw EOrvalis(QStringLiteral("Grupo de cotação não cadastrado!"));
            throw EOrvalis(QStringLiteral("Fabricante não encontrado!"));
        }
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), kMsgGravacao));
    }
}

// Links to manufacturers are not removed along with the supplier: while one exists the delete is
// refused, and the user has to take them off first. The test shares the transaction with the
// delete.
void ExcluiFornecedor(const QString& codigo, QSqlDatabase db) {
    const auto k = CodigoDigitado(codigo);
    if (!k) throw EOrvalis(QStringLiteral("Código do fornecedor não é um valor válido!"));
    try {
        TTransacao t(db);
        if (ValorSQL(QStringLiteral("Select First 1 1 From FornecedoresFabr Where CodFor = :pCodFor"), {*k}, db).isValid())
            throw EOrvalis(kMsgFornecedorComFabricantes);
        ExecutaUmaLinha(QStringLiteral("Delete From Fornecedores Where CodFor = :pCodFor"), {*k}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgFornecedorMovimentado, kMsgGravacao));
    }
}

// Sorted by manufacturer code. The inner join leaves out a link whose manufacturer does not exist.
QList<QPair<int, QString>> FabricantesDoFornecedor(int codigo, QSqlDatabase db) {
    QList<QPair<int, QString>> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ff.CodFabr, f.DesFabr From FornecedoresFabr ff Join Fabricantes f on f.CodFabr = "
                                            "ff.CodFabr Where ff.CodFor = :pCodFor Order by ff.CodFabr"),
                             {codigo}, db);
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

// Creates a quotation group and returns its new key. The description is trimmed and put in upper
// case before the checks, so blanks alone count as empty and the limit of 30 applies to the text
// that is stored.
int NovoGrupoCotacao(const QString& descricao, QSqlDatabase db) {
    const QString d = descricao.trimmed().toUpper();
    if (d.isEmpty()) throw EOrvalis(QStringLiteral("Descrição do grupo não foi informada!"));
    if (d.size() > 30) throw EOrvalis(QStringLiteral("A descrição do grupo pode ter no máximo 30 caracteres!"));
    return GravaComChaveNova(QStringLiteral("FornecGrupoCotacao"), QStringLiteral("CodGrupoCotacao"), [&](int k) {
        ExecutaSQL(QStringLiteral("Insert into FornecGrupoCotacao (CodGrupoCotacao, DescGrupoCotacao) Values (:k, :d)"), {k, d}, db);
    }, 0, db);
}

}  // namespace orv
