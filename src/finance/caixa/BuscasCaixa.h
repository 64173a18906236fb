#pragma once
// The statements behind the financial terminal's pop-up lists: what each list offers for the text
// the cashier typed. The window hands a TBuscaCaixa to its lookup edit (SQL and bound values) and
// reads the chosen row by column name; nothing typed is ever pasted into the statement.
//
//   const TBuscaCaixa b = BuscaDocumentosReceber(codCli, ui->dbleDocumento->text());
//   lookup->Params = b.Parametros;   // linhas = b.SQL
//
// The columns of each list are in the order of its titles; the comment of each function names them.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace orv::caixa {

struct TBuscaCaixa {
    QStringList SQL;
    QVariantMap Parametros;   // named parameters, ":pNome" written as "pNome"
};

// Customers whose name or trade name begins with the text, by name: CODCLI, NOMECLI, NOMEFANTCLI.
TBuscaCaixa BuscaClientes(const QString& nome);
// Suppliers whose name or trade name begins with the text, by name: CODFOR, NOMEFOR, NOMEFANTFOR.
TBuscaCaixa BuscaFornecedores(const QString& nome);
// The same suppliers with their address, for telling two of a name apart: CODFOR, NOMEFOR,
// NOMEFANTFOR, ENDFOR, NUMENDFOR, COMPLENDFOR, BAIRROFOR, DESCCIDADE, CODUF.
TBuscaCaixa BuscaFornecedoresEndereco(const QString& nome);
// Banks whose name begins with the text, by name: CODBCO, DESBCO.
TBuscaCaixa BuscaBancos(const QString& nome);

// Receivable documents that still have an instalment to receive (not paid, not inactive, not
// gathered into a group; a group document itself is offered), of the customer when given and of
// exactly the typed document when one is typed, newest first: DOCUMENTO, DATAEMI, VALFAT,
// DOCGRUPO, CODCLI.
TBuscaCaixa BuscaDocumentosReceber(std::optional<int> codCli, const QString& documento);
// Open instalments whose label begins with the text, of the customer when given, latest due date
// first: DUPLICATA, DOCUMENTO, DATAVENC, NPREST, VALPREST, DESCONTO, ACRESCIMO, DOCGRUPO, CODCLI.
TBuscaCaixa BuscaDuplicatasReceber(std::optional<int> codCli, const QString& duplicata);
// Open instalments of a receivable document (of the customer when given), only the typed number
// when one is typed: NPREST, DATAVENC, TOTAL, VALPREST, DESCONTO, ACRESCIMO, VALPAGTO, DUPLICATA.
TBuscaCaixa BuscaPrestacoesReceber(std::optional<int> codCli, const QString& documento, const QString& prestacao);

// Payment forms offered at the cashier (active and shown at the cashier) by the beginning of the
// description: CODFINAL, DESFINAL, CADASTRACHEQUES, LANCACARTAO; for the change line only
// CODFINAL, DESFINAL of the forms that are not card forms.
TBuscaCaixa BuscaFinalizadorasRecebimento(const QString& descricao, bool troco);
// Payment forms of the payments page (active, or card forms): CODFINAL, DESFINAL.
TBuscaCaixa BuscaFinalizadorasPagamento(const QString& descricao);
// Every payment form, inactive or hidden from the cashier too, by the beginning of the description:
// CODFINAL, DESFINAL. A filter of documents by their form needs the forms they were written with.
TBuscaCaixa BuscaFinalizadoras(const QString& descricao);

// Chart accounts above 0 of the groups of the type ('C' receipts, 'D' payments) by the beginning
// of the description: CODCONTA, DESCCONTA, DESCGRUPO.
TBuscaCaixa BuscaContas(const QString& descricao, const QString& tipoGrupo);
// Cost units not inactive by the beginning of the description: CODCONTA, DESCCONTA, PERMITENEG.
TBuscaCaixa BuscaUnidadesCusto(const QString& descricao);

// Payable documents with an instalment to pay (not gathered into a group; a group document
// itself is offered), of the supplier when given and exactly the typed document when typed, newest
// first: DOCUMENTO, DATAEMI, CODFOR, VALFAT, DOCGRUPO.
TBuscaCaixa BuscaDocumentosPagar(std::optional<int> codFor, const QString& documento);
// Unpaid instalments of a payable document, only the typed number when typed: NPREST, DATAVENC,
// VALPREST, DESCONTO, ACRESCIMO.
TBuscaCaixa BuscaPrestacoesPagar(int codFor, const QString& documento, const QString& prestacao);
// The customer's open credit documents ("CRED…") beginning with the text: DOCUMENTO, DATAEMI, VALFAT.
TBuscaCaixa BuscaCreditosCliente(int codCli, const QString& documento);

// Cashier shifts, newest first; a typed number lists that shift only: CODTR, DATA, USUARIO, FECHADO.
TBuscaCaixa BuscaTerminais(const QString& numero);

}  // namespace orv::caixa
