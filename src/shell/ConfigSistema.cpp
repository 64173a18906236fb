/*
 * Loads the settings row and its side tables for an editing window, checks the edited values
 * against the registries and writes them back in one transaction. One column list drives both the
 * select and the update, so values are matched by position on the way in and on the way out. A
 * caller reads first, keeps the sequence number it received, runs the checks on the new values and
 * saves with that number, which exposes a save made in between. Secrets stay outside the column
 * list: the read reports whether each is stored, and the save hands over those newly typed. The
 * logo, the encryption of a key still in clear and the label printers are handled apart from that
 * save.
 */
#include "shell/ConfigSistema.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "platform/ImpressoraEtiquetas.h"

namespace orv {

// The text is split on the first call and the same list is returned afterwards. Its order matters:
// LeConfigJanela takes each value by its index here, and GravaConfigJanela binds its placeholders
// in the same order. The literals are joined before the split, so each but the last must end in a
// space, or two names would fuse into one. A column added here is both read and saved from then
// on.
const QStringList& ColunasConfiguracao() {
    static const QStringList colunas = QStringLiteral(
        "TIPODESCONTO ALTERAMARGEMNAENTRADA BAIXACRVISTA MOSTRARDEVAGRUPAMENTO COMPENSACARTAO MOSTRARDOCFISCAGRUPAMENTO "
        "HABILITADESCONTOGERAL PRECOOPCIONAL TRAVAPRECOSERVICOS TEMOS SSL TLS INTEGRAANCORA SENHADESCONTOGERAL "
        "NFGERADUP BCOPADRAOBOL PRECOPED PRECOOS CODPRODPADRAO FIXAVENDEDOR EXIBERELVENDAS TRAVAVENDAVISTA REIMPRESSAOPV "
        "SENHAACIMADESCMAX CLIENTEPADRAO FINALPADRAO CONDPAGPADRAO CODUC_SP CODGRU_SP CODSUBGRU_SP CODCONTA_SP TIPOPESQPRO "
        "TIPOPV CEPEMP DESCONTOGERALMAX DESCONTOMAXCAIXA EMPRESA NOMEFANTASIA ENDERECOEMP BAIRROEMP NUMEND COMPLEND "
        "CODCIDADE TELEMP EMAILEMP MSG1 MSG2 NVIASPV CORIDENTIFICACAO FATMINIMO INSTRUCAOBOLETA INSTR_BOL4 INSTR_BOL3 "
        "JUROSMENSAL CODPROTV MOSTRA_INSTR_BOL2 OBRIGAINDICADOR MOSTRA_INSTR_BOL3 DIASBLOQCRED BAIXAAUTLANCCARTAO "
        "FECHARENTDIF GERARELENTRADA IMPPVSEMDIFCP SENHAPAGTOCRED CNPJEMP FORMAPAGTV CABECALHOPV SERVSMTP PORTSERV "
        "EMAILSERV IMPCLIENTEPV TIPOEMPRESA IE IMEMP CNAEEMP ALIQPIS ALIQCOFINS ALIQISS ALIQCSLL ALIQIR ALIQSIMPLES "
        "CREDICMS CREDIPI CREDPIS CREDCOFINS TIPONF ICMSINTERNO NOMECONTADOR CPFCONTADOR CRCCONTADOR CNPJCONTADOR "
        "CEPCONTADOR ENDCONTADOR NUMCONTADOR COMPLCONTADOR BAIRROCONTADOR FONECONTADOR FAXCONTADOR EMAILCONTADOR "
        "CODCIDADECONTADOR SERIECERTDIG CODCONTAVENDAS CODCONTAENTRADAS CXUNICPORUSU ORDEMPESQPROD HABILITAFRETE "
        "PATHBACKUP ASSUMIRORC TEMENTRSEP CODBARRASEP SENHASEP HABESTOQUEF EXPNFAVULSA CONFERESEP EXPPVCPFISCAL "
        "DIASVALORC PATHFIGPROD FECHARCXDIF DEVITEMCXABERTO CLIENTERETENTR ARQCERTDIG")
                                          .split(QLatin1Char(' '));
    return colunas;
}

TConfigJanela LeConfigJanela(QSqlDatabase db) {
    TConfigJanela c;
    QStringList lista;
    // The expression takes the place of the bare column but keeps its position and name. A NULL
    // arrives as -1, so the window can tell it from a stored 0.
    for (const QString& col : ColunasConfiguracao())
        lista << (col == QLatin1String("DIASBLOQCRED") ? QStringLiteral("Coalesce(DiasBloqCred, -1) As DIASBLOQCRED") : col);
    // The extra columns follow the listed ones and are read below as n + 0 to n + 6, so a new one
    // belongs at the end. The Case expressions are worked out by the server: a 0 or 1 travels here
    // instead of the secret's text.
    TLeituraSQL q(QStringLiteral("Select ") + lista.join(QStringLiteral(", ")) +
                      QStringLiteral(", SeqAlteracao, ValidacaoNF, ValidaNFLetra, "
                                     "Case When Coalesce(SenhaSMTP, '') = '' Then 0 Else 1 End, "
                                     "Case When Coalesce(SenhaServidorRemoto, '') = '' Then 0 Else 1 End, "
                                     "Case When Coalesce(SenhaCertDig, '') = '' Then 0 Else 1 End, "
                                     "Case When Coalesce(ChaveCDC, '') = '' Then 0 Else 1 End From Config"),
                  QVariantList{}, db);
    if (!q.Proxima()) throw EOrvalis(QStringLiteral("Registro de configurações não encontrado no banco de dados!"));
    const int n = int(ColunasConfiguracao().size());
    for (int i = 0; i < n; ++i) c.Valores.insert(ColunasConfiguracao().at(i), q.Valor(i));
    c.Sequencia = q.Inteiro(n);
    // Only an exact 'S' counts as true; 'N', a blank or a lower-case letter reads as false. The
    // save writes just 'S' or 'N'.
    c.ValidacaoNF = q.Texto(n + 1) == QLatin1String("S");
    c.ValidaNFLetra = q.Texto(n + 2) == QLatin1String("S");
    c.TemSenhaSMTP = q.Inteiro(n + 3) == 1;
    c.TemSenhaServidorRemoto = q.Inteiro(n + 4) == 1;
    c.TemSenhaCertificado = q.Inteiro(n + 5) == 1;
    c.TemChaveCDC = q.Inteiro(n + 6) == 1;
    q.Fecha();
    TLeituraSQL f(QStringLiteral("Select CodFinal, DesFinal, GiroAuto from Finalizadoras Order by CodFinal"), QVariantList{}, db);
    // Both maps are filled from the same row and keyed by CodFinal, so a code found in one is
    // found in the other.
    while (f.Proxima()) {
        c.GiroAuto.insert(f.Inteiro(0), f.Texto(2) == QLatin1String("S"));
        c.NomesFinalizadoras.insert(f.Inteiro(0), f.Texto(1));
    }
    TLeituraSQL s(QStringLiteral("Select SerieNF from ValidaNFiscal"), QVariantList{}, db);
    while (s.Proxima()) c.Series << s.Texto(0);
    return c;
}

namespace {

// Text made of spaces counts as not filled in. A zero does not: its text is "0", so a code 0 is
// still looked up.
bool Vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

// Relies on ValorLeitura giving an invalid QVariant when no row matches; the value itself is
// ignored.
bool Existe(const QString& sql, const QVariantList& v, QSqlDatabase db) { return ValorLeitura(sql, v, db).isValid(); }

}  // namespace

// Returns at the first check that fails and writes nothing. The tables are checked before the
// look-ups, because a select on a missing table would fail with an engine error instead of a
// message the user understands. A blank field skips its own look-up.
QString VerificaConfiguracao(const QVariantMap& v, QSqlDatabase db) {
    const QVariant uc = v.value(QStringLiteral("CODUC_SP")), gru = v.value(QStringLiteral("CODGRU_SP")),
                   sub = v.value(QStringLiteral("CODSUBGRU_SP")), conta = v.value(QStringLiteral("CODCONTA_SP"));
    // A code of a registry this database does not have yet cannot be checked: say so.
    const struct {
        // A reference to one of the four locals above, not a copy, so the array must not outlive
        // them.
        const QVariant& valor;
        const char* tabela;
        const char* descricao;
    } tabelas[] = {{uc, "UNIDADECUSTO", "Cadastro de unidades de custo"}, {gru, "PCGRUPO", "Plano de contas a pagar"},
                   {sub, "PCSUBGRUPO", "Plano de contas a pagar"},         {conta, "PCCONTA", "Plano de contas a pagar"}};
    // A blank code does not need its table, so a database without these registries can still save
    // its settings when the four codes are empty.
    for (const auto& t : tabelas)
        if (!Vazio(t.valor) && !TabelaExiste(QLatin1String(t.tabela), db))
            return MensagemTabelaIndisponivel(QString::fromUtf8(t.descricao));
    if (!Vazio(uc) && !Existe(QStringLiteral("Select CodUC From UnidadeCusto Where CodUC = ?"), {uc}, db))
        return QStringLiteral("Unidade de custo inválida!");
    // Every level is found by its full key: a group code means nothing without its cost unit.
    if (!Vazio(gru) && !Existe(QStringLiteral("Select CodGru From PCGrupo Where CodUC = ? And CodGru = ?"), {uc, gru}, db))
        return QStringLiteral("Grupo inválido!");
    // The parent codes are bound even when they are blank. A subgroup typed without its group is
    // therefore looked up under a blank group, ahead of the completeness check further down.
    if (!Vazio(sub) &&
        !Existe(QStringLiteral("Select CodSubGru From PCSubGrupo Where CodUC = ? And CodGru = ? And CodSubGru = ?"), {uc, gru, sub}, db))
        return QStringLiteral("Subgrupo inválido!");
    if (!Vazio(conta) && !Existe(QStringLiteral("Select CodConta From PCConta Where CodUC = ? And CodGru = ? And CodSubGru = ? "
                                                "And CodConta = ?"),
                                 {uc, gru, sub, conta}, db))
        return QStringLiteral("Conta inválida!");
    // The four codes go together: none or all. Unit and group filled with the other two blank
    // count 2 and are refused; 0 and 4 pass.
    const int preenchidos = int(!Vazio(uc)) + int(!Vazio(gru)) + int(!Vazio(sub)) + int(!Vazio(conta));
    if (preenchidos > 0 && preenchidos < 4) return QStringLiteral("Informe todos os dados para lançamento no contas a pagar!");
    const QVariant cli = v.value(QStringLiteral("CLIENTEPADRAO"));
    if (!Vazio(cli) && !Existe(QStringLiteral("Select CodCli From Clientes Where CodCli = ?"), {cli}, db))
        return QStringLiteral("Cliente inválido!");
    // Comparing the two answers works as an exclusive or: it refuses when just one of the pair is
    // filled, and lets both or neither through.
    if (Vazio(v.value(QStringLiteral("FINALPADRAO"))) != Vazio(v.value(QStringLiteral("CONDPAGPADRAO"))))
        return QStringLiteral("Informe a finalizadora e a condição de pagamento!");
    return QString();
}

// Every step uses the same connection and comes before the single Confirma at the end. An
// exception from any of them leaves the function first, so the earlier steps are not committed.
// The guarded update goes first so that a stale window is turned away before the other tables are
// touched.
void GravaConfigJanela(int sequenciaLida, const TAlteracaoConfig& a, QSqlDatabase db) {
    // Refused before the transaction when this workstation could not store a new secret.
    TTransacao t(db);
    QStringList atribuicoes;
    QVariantList valores;
    // Assignments and values grow in the same loop, which keeps placeholder and value aligned. The
    // update names every listed column, so one missing from a.Valores is saved as NULL, not left
    // as it was.
    for (const QString& c : ColunasConfiguracao()) {
        atribuicoes << c + QStringLiteral(" = ?");
        const QVariant v = a.Valores.value(c);
        // An invalid QVariant is replaced by a null that has a type, so what is bound is a proper
        // SQL NULL.
        valores << (v.isValid() ? v : QVariant(QMetaType(QMetaType::QString)));
    }
    // Goes last because the placeholder of the where clause comes after all the assignments.
    valores << sequenciaLida;
    // The row moves on only from the value this window read: a save of another workstation in
    // between leaves no row to update.
    QSqlQuery q = ExecutaSQL(QStringLiteral("update config set ") + atribuicoes.join(QStringLiteral(", ")) +
                                 QStringLiteral(", SeqAlteracao = SeqAlteracao + 1 where SeqAlteracao = ?"),
                             valores, db);
    // Example: the window read 7 and another workstation saved meanwhile, moving the row to 8. The
    // condition SeqAlteracao = 7 then matches no row, the count is 0 and the save is refused.
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgConfigAlterada);
    // Touches the forms present in the map; a form created after the window was opened keeps its
    // own mark.
    for (auto i = a.GiroAuto.cbegin(); i != a.GiroAuto.cend(); ++i)
        ExecutaSQL(QStringLiteral("Update Finalizadoras set GiroAuto = ? where CodFinal = ?"),
                   {i.value() ? QStringLiteral("S") : QStringLiteral("N"), i.key()}, db);
    // No where clause is needed, as Config is used as a table of one row. The sequence check above
    // already covers this write too, since it runs in the same transaction.
    ExecutaSQL(QStringLiteral("Update Config set ValidaNFLetra = ?"), {a.ValidaNFLetra ? QStringLiteral("S") : QStringLiteral("N")}, db);
    ExecutaSQL(QStringLiteral("Update Config set ValidacaoNF = ?"), {a.ValidacaoNF ? QStringLiteral("S") : QStringLiteral("N")}, db);
    // The series are replaced as a whole, so one removed in the window disappears, and an empty
    // list leaves the table empty.
    ExecutaSQL(QStringLiteral("Delete from ValidaNFiscal"), {}, db);
    // A series listed twice is kept once: the table holds each series once, and a second insert
    // would refuse the whole save.
    QStringList series;
    // Trimming comes before the comparison: "1" and " 1 " are the same series and give one insert.
    for (const QString& s : a.Series)
        if (!series.contains(s.trimmed())) series << s.trimmed();
    for (const QString& s : series) ExecutaSQL(QStringLiteral("Insert into ValidaNFiscal (SerieNF) values (?)"), {s}, db);
    // The three passwords are tested and passed on exactly as typed, because a space may be part
    // of a password.
    if (!a.NovaSenhaSMTP.isEmpty()) cdsConfig().GravaSegredo(QStringLiteral("SENHASMTP"), a.NovaSenhaSMTP, db);
    if (!a.NovaSenhaServidorRemoto.isEmpty())
        cdsConfig().GravaSegredo(QStringLiteral("SENHASERVIDORREMOTO"), a.NovaSenhaServidorRemoto, db);
    if (!a.NovaSenhaCertificado.isEmpty()) cdsConfig().GravaSegredo(QStringLiteral("SENHACERTDIG"), a.NovaSenhaCertificado, db);
    // Unlike the passwords, the key is trimmed, so one made of spaces counts as not typed and the
    // stored key stays.
    if (!a.NovaChaveCDC.trimmed().isEmpty()) cdsConfig().GravaSegredo(QStringLiteral("CHAVECDC"), a.NovaChaveCDC.trimmed(), db);
    t.Confirma();
}

bool CifraChaveCDCEmClaro(QSqlDatabase db) {
    const QString clara = ValorLeitura(QStringLiteral("Select ChaveCDC From Config"), {}, db).toString();
    // An encoded value is left alone, which makes the call repeatable: a second run does not
    // encrypt the result of the first.
    if (clara.trimmed().isEmpty() || EstaCodificado(clara)) return false;
    // Done before the transaction opens, so a failure to encrypt leaves the row untouched.
    const QString cifrada = CodificaLoja(clara.trimmed(), db);
    TTransacao t(db);
    // Compares with the value exactly as read, untrimmed, although the trimmed text is what gets
    // encrypted. If another workstation has replaced the key in between, no row matches and the
    // result is false.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Config set ChaveCDC = ? Where ChaveCDC = ?"), {cifrada, clara}, db);
    const bool mudou = q.numRowsAffected() > 0;
    t.Confirma();
    return mudou;
}

// Sets just the logo and does not move SeqAlteracao, so a configuration window already open can
// still save afterwards.
void GravaLogotipo(const QByteArray& imagem, QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update Config set Logotipo = ?"), {imagem}, db);
    t.Confirma();
}

// An absent or NULL logo comes back as an empty array.
QByteArray LeLogotipo(QSqlDatabase db) { return ValorLeitura(QStringLiteral("Select Logotipo From Config"), {}, db).toByteArray(); }

// Firebird keeps names created without quotes in upper case in this system table, hence toUpper:
// "PCConta" is looked up as "PCCONTA". Views are listed there as well and count as present.
bool TabelaExiste(const QString& tabela, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = ?"), {tabela.toUpper()}, db).isValid();
}

QString MensagemTabelaIndisponivel(const QString& descricao) {
    return descricao + QStringLiteral(" indisponível nesta versão.");
}

// GravaImpressoraEtiquetas compares with these strings exactly, upper and lower case included:
// "PPlb" is accepted, "PPLB" is not.
const QStringList& ModelosEtiquetas() {
    static const QStringList m = {QStringLiteral("Ppla"), QStringLiteral("PPlb"), QStringLiteral("ZPLII"), QStringLiteral("Epl2"),
                                  QStringLiteral("Eltron")};
    return m;
}

// Kept as text, as the Dpi field is, so the check is a plain string comparison.
const QStringList& DpisEtiquetas() {
    static const QStringList d = {QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("600")};
    return d;
}

QList<TImpressoraCadastrada> ImpressorasEtiquetas(QSqlDatabase db) {
    QList<TImpressoraCadastrada> lista;
    TLeituraSQL q(QStringLiteral("Select NumImp, Descricao, Modelo, Porta, Dpi From ImpressorasEtiquetas Order By NumImp"),
                  QVariantList{}, db);
    while (q.Proxima()) lista << TImpressoraCadastrada{q.Inteiro(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4)};
    return lista;
}

// All checks come before the transaction, so a refused printer opens none. The result is the
// printer's number, which a caller needs after an insert because its own structure still holds 0.
int GravaImpressoraEtiquetas(const TImpressoraCadastrada& i, QSqlDatabase db) {
    // The trimmed texts are the ones both checked and stored, so outer spaces do not count towards
    // the limits.
    const QString descricao = i.Descricao.trimmed(), porta = i.Porta.trimmed();
    if (descricao.isEmpty()) throw EOrvalis(QStringLiteral("Informe a descrição da impressora!"));
    if (descricao.size() > 20) throw EOrvalis(QStringLiteral("Descrição da impressora deve ter no máximo 20 caracteres!"));
    if (!ModelosEtiquetas().contains(i.Modelo)) throw EOrvalis(QStringLiteral("Informe o modelo da impressora!"));
    if (!DpisEtiquetas().contains(i.Dpi)) throw EOrvalis(QStringLiteral("Informe o DPI da impressora!"));
    // The label printing sends only to ports it understands; a port it would refuse is refused here,
    // when the user can still correct it.
    if (porta.size() > 40 || InterpretaPorta(porta, PastaSaidaEtiquetas()).Tipo == TTipoPorta::Invalida)
        throw EOrvalis(QStringLiteral("Porta da impressora inválida!\r\nUse uma porta serial (/dev/ttyS0, /dev/ttyUSB0, COM1), "
                                      "CUPS:fila ou ARQUIVO:nome."));
    TTransacao t(db);
    int num = i.NumImp;
    if (num <= 0) {
        // The number is drawn inside the transaction that uses it. With 4 as the highest in the
        // table, the new printer becomes 5.
        num = ProximoCodigo(QStringLiteral("IMPRESSORASETIQUETAS"), QStringLiteral("NUMIMP"), QString(), db);
        ExecutaSQL(QStringLiteral("Insert Into ImpressorasEtiquetas (NumImp, Descricao, Modelo, Porta, Dpi) Values (?, ?, ?, ?, ?)"),
                   {num, descricao, i.Modelo, porta, i.Dpi}, db);
    } else {
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Update ImpressorasEtiquetas Set Descricao = ?, Modelo = ?, Porta = ?, Dpi = ? Where NumImp = ?"),
            {descricao, i.Modelo, porta, i.Dpi, num}, db);
        // Without this test, saving a printer that another workstation has deleted would look
        // successful while storing nothing.
        if (q.numRowsAffected() == 0) throw EOrvalis(QStringLiteral("Impressora excluída em outra estação!"));
    }
    t.Confirma();
    return num;
}

// The number of deleted rows is not looked at, so a printer already gone is not an error.
void ExcluiImpressoraEtiquetas(int numImp, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From ImpressorasEtiquetas Where NumImp = ?"), {numImp}, db);
}

}  // namespace orv
