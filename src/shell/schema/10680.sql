-- The distributor network's key is a secret as the passwords of the settings row: kept encrypted
-- with the shop's key (longer than the text it hides) and left out of REL_CONFIG, which the update
-- rebuilds after this script. A key an older version stored in clear is encrypted at the next
-- start of a workstation that holds the shop's key.
10680 ALTER TABLE CONFIG ALTER COLUMN CHAVECDC TYPE VARCHAR(400)*

10680 COMMENT ON COLUMN CONFIG.CHAVECDC IS 'Distributor network key, encrypted with the shop key; not readable by the report user'*

