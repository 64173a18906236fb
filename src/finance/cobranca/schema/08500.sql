-- A write-off the bank must still be told of: an instalment sent to the bank in a remittance and
-- then settled or inactivated here waits with 'P' until the next remittance of the same cost unit
-- carries its write-off request, and then holds 'E'.
08500 ALTER TABLE CTITREC ADD BAIXABANCO VARCHAR(1)*
