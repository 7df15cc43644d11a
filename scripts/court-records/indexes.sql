-- Indexes the program recommends on a court-record database beyond those of its schema.
-- Pages of leads are ordered by filing date and then by lead id (so that a page is stable);
-- with the lead id in the index a deep page (offset 100,000) is read from the index instead
-- of fetching and sorting every row before it.
CREATE INDEX IF NOT EXISTS idx_leads_complete_filing_id
    ON leads (filing_date DESC, id DESC) WHERE phase1_status = 'complete';
