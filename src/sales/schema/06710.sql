-- The terminal that holds an open quote: a second terminal opening it sees it read-only, and the
-- bulk delete, the single delete and the take-over leave a quote held elsewhere alone.
06710 ALTER TABLE ORCAMENTOS
06710   ADD TERMINALORC VARCHAR(100)*

-- What the sale's credit check reads of a customer's instalments; the receivables subsystem owns
-- the rest of CTITREC.
06710 ALTER TABLE CTITREC
06710   ADD VALPREST DOUBLE PRECISION,
06710   ADD DESCONTO DOUBLE PRECISION,
06710   ADD ACRESCIMO DOUBLE PRECISION,
06710   ADD DATAVENC DATE,
06710   ADD DOCGRUPO VARCHAR(20)*

-- The quote selection lists the newest quotes first.
06710 CREATE DESCENDING INDEX ORCAMENTOS_CODORC_DESC ON ORCAMENTOS (CODORC)*

