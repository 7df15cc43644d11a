-- Indexes the program recommends on a court-record database beyond those of its schema. The
-- program only reads that database; whoever keeps it adds these (the generator does).
-- Most are partial on complete leads, the only ones browsed.

-- Pages of leads are ordered by their sort key and then by lead id (so that a page is
-- stable); with the lead id in the index a deep page (offset 100,000) is read from the index
-- instead of fetching and sorting every row before it. One index per sort key.
CREATE INDEX IF NOT EXISTS idx_leads_complete_filing_id
    ON leads (filing_date DESC, id DESC) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_county_id
    ON leads (county, id) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_case_type_id
    ON leads (case_type, id) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_claim_amount_id
    ON leads (claim_amount, id) WHERE phase1_status = 'complete';

-- The complete leads by id alone: the semi- and anti-joins of the next-hearing filters and
-- order, and the exclusion of claimed leads, read it without visiting the rows.
CREATE INDEX IF NOT EXISTS idx_leads_complete_id
    ON leads (id) WHERE phase1_status = 'complete';

-- Next-hearing filters and order start from the hearings in the asked range, in date order.
CREATE INDEX IF NOT EXISTS idx_ce_date_lead
    ON calendar_events (event_date, lead_id);

-- Searches for a text anywhere in a value (ILIKE '%...%') read trigram indexes instead of
-- every row: the text search and the defendant and plaintiff names.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS idx_leads_complete_docket_trgm
    ON leads USING gin (docket_number gin_trgm_ops) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_caption_trgm
    ON leads USING gin (case_caption gin_trgm_ops) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_charge_trgm
    ON leads USING gin (primary_charge gin_trgm_ops) WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_persons_given_name_trgm
    ON persons USING gin (given_name gin_trgm_ops);
CREATE INDEX IF NOT EXISTS idx_persons_surname_trgm
    ON persons USING gin (surname gin_trgm_ops);
CREATE INDEX IF NOT EXISTS idx_persons_full_name_trgm
    ON persons USING gin ((given_name || ' ' || surname) gin_trgm_ops);
-- From the persons a name search finds to their leads, with every sort key of a page: the
-- matches are read whole and sorted from the index alone, never from the rows. (They replace
-- two indexes of the defendant and plaintiff alone.)
DROP INDEX IF EXISTS idx_leads_complete_defendant;
DROP INDEX IF EXISTS idx_leads_complete_plaintiff;
CREATE INDEX IF NOT EXISTS idx_leads_complete_defendant_keys
    ON leads (defendant_id) INCLUDE (id, filing_date, county, case_type, claim_amount)
    WHERE phase1_status = 'complete';
CREATE INDEX IF NOT EXISTS idx_leads_complete_plaintiff_keys
    ON leads (plaintiff_id) INCLUDE (id, filing_date, county, case_type, claim_amount)
    WHERE phase1_status = 'complete';

-- Analytics charts count the complete leads of a range of filing dates by type, county,
-- court and status, and by week and type: one index holds all of them, so the counts read
-- it alone instead of the table, whose every page holds filings of any date.
CREATE INDEX IF NOT EXISTS idx_leads_complete_filing_charts
    ON leads (filing_date, case_type) INCLUDE (county, court_office, case_status)
    WHERE phase1_status = 'complete';
-- The plaintiffs of civil and landlord/tenant cases, by type and filing date.
CREATE INDEX IF NOT EXISTS idx_leads_complete_plaintiff_type
    ON leads (case_type, filing_date) INCLUDE (plaintiff_id)
    WHERE phase1_status = 'complete' AND plaintiff_id IS NOT NULL;
