-- The commission and band reports take the returns made in a period: by their date.
10050 CREATE INDEX DEVOLUCOES_DATADEV ON DEVOLUCOES (DATADEV)*
