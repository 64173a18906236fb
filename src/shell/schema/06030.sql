-- Fingerprint of the shop's key, which encrypts the secrets kept in this database. The key itself
-- never enters the database: only a keyed hash that tells a workstation whether its key is the shop's.
06030 ALTER TABLE CONFIG ADD IMPRESSAOCHAVE VARCHAR(80)*

