-- ERP server objects on PostgreSQL 15 with orafce. The tables and their rows are copied from the
-- embedded database's description (schema.sql, seed.sql, the CST table) by ErpServerDatabase;
-- this file holds what differs by engine: the per-session state, the packages (one schema per
-- package), the triggers and the role check. Run after the tables exist.

-- Per-session state, private to each database session as Oracle's global temporary tables and
-- package variables are: rows keyed by the server process, read and written through views.
CREATE TABLE valmo.valmo_session_rows(
    sid integer NOT NULL DEFAULT pg_backend_pid(),
    name varchar(100),
    c_value varchar(4000),
    n_value numeric);
CREATE INDEX ix_valmo_session_rows ON valmo.valmo_session_rows(sid);
CREATE VIEW valmo.valmo_session AS
    SELECT name, c_value, n_value FROM valmo.valmo_session_rows WHERE sid = pg_backend_pid();

CREATE TABLE valmo.sessao_pacote_rows(
    sid integer NOT NULL DEFAULT pg_backend_pid(),
    nome varchar(30) NOT NULL,
    valor_texto varchar(4000),
    valor_numero numeric,
    PRIMARY KEY(sid, nome));
CREATE VIEW valmo.sessao_pacote AS
    SELECT nome, valor_texto, valor_numero FROM valmo.sessao_pacote_rows
     WHERE sid = pg_backend_pid();

CREATE TABLE valmo_fis.inconsistencia_contabilizacao_rows(
    sid integer NOT NULL DEFAULT pg_backend_pid(),
    codigo_empresa numeric,
    data timestamp(0),
    chave numeric,
    especie varchar(60),
    documento varchar(60),
    descricao_erro varchar(4000));
CREATE INDEX ix_inconsistencia_contabilizacao_rows
    ON valmo_fis.inconsistencia_contabilizacao_rows(sid);
CREATE VIEW valmo_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM valmo_fis.inconsistencia_contabilizacao_rows WHERE sid = pg_backend_pid();

-- Oracle's view of the session's NLS settings.
CREATE VIEW valmo.nls_session_parameters AS
    SELECT nome AS parameter, valor_texto AS value FROM valmo.sessao_pacote
     WHERE nome LIKE 'NLS%';

-- Start of a database session: forgets what a finished session with the same server process
-- left behind and records the login user of the ERP.
CREATE FUNCTION valmo.logon(usuario text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM valmo.valmo_session_rows WHERE sid = pg_backend_pid();
    DELETE FROM valmo.sessao_pacote_rows WHERE sid = pg_backend_pid();
    DELETE FROM valmo_fis.inconsistencia_contabilizacao_rows WHERE sid = pg_backend_pid();
    INSERT INTO valmo.sessao_pacote(nome, valor_texto) VALUES ('USUARIO', upper(usuario));
    RESET datestyle;
    -- Oracle's DATE arithmetic (schema ORA_OPERATORS) before the server's own operators.
    PERFORM set_config('search_path', 'ora_operators, pg_catalog, public, oracle', false);
END $$;

-- NLS settings of the session (Brazilian conventions). The server reads a text compared with or
-- written to a timestamp day first, as NLS_DATE_FORMAT DD/MM/YYYY does.
CREATE FUNCTION valmo.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO valmo.sessao_pacote_rows(nome, valor_texto) VALUES
        ('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE'),
        ('NLS_TERRITORY', 'BRAZIL'),
        ('NLS_DATE_FORMAT', 'DD/MM/YYYY'),
        ('NLS_NUMERIC_CHARACTERS', ',.'),
        ('NLS_SORT', 'BINARY'),
        ('NLS_COMP', 'BINARY')
    ON CONFLICT (sid, nome) DO UPDATE SET valor_texto = EXCLUDED.valor_texto;
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END $$;

-- PKG_VALMO: current company of the session and the user's rights.
CREATE SCHEMA pkg_valmo;
CREATE FUNCTION pkg_valmo.set_empresa(empresa numeric) RETURNS void LANGUAGE sql AS $$
    INSERT INTO valmo.sessao_pacote_rows(nome, valor_numero) VALUES ('EMPRESA', empresa)
    ON CONFLICT (sid, nome) DO UPDATE SET valor_numero = EXCLUDED.valor_numero
$$;
-- A text argument that is no number fails as Oracle's PL/SQL does (ORA-06502).
CREATE FUNCTION pkg_valmo.set_empresa(empresa text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF empresa IS NOT NULL AND empresa !~ '^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)\s*$' THEN
        RAISE EXCEPTION 'ORA-06502: PL/SQL: numeric or value error: character to number conversion error';
    END IF;
    PERFORM pkg_valmo.set_empresa(empresa::numeric);
END $$;
CREATE FUNCTION pkg_valmo.get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT valor_numero FROM valmo.sessao_pacote WHERE nome = 'EMPRESA'
$$;
CREATE FUNCTION pkg_valmo.direito(coluna text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    resultado numeric;
BEGIN
    EXECUTE format('SELECT d.%I FROM valmo.usuario_direito d
                     WHERE d.usuario = (SELECT p.valor_texto FROM valmo.sessao_pacote p
                                         WHERE p.nome = ''USUARIO'') OR d.usuario = ''*''
                     ORDER BY d.usuario = ''*'' LIMIT 1', coluna)
      INTO resultado;
    RETURN resultado;
END $$;
CREATE FUNCTION pkg_valmo.get_no_insert() RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pkg_valmo.direito('no_insert') $$;
CREATE FUNCTION pkg_valmo.get_no_update() RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pkg_valmo.direito('no_update') $$;
CREATE FUNCTION pkg_valmo.get_no_delete() RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pkg_valmo.direito('no_delete') $$;

-- PKG_ERRO.MENSAGEM_ERRO: user message for a raw error text. The first ORA-nnnnn code in the text
-- decides: ORA-20000 to ORA-20999 give their own text (rest of that line); other codes the row of
-- VALMO.ERRO_MENSAGEM, or the row '*'; a text without a code is returned as it is.
CREATE SCHEMA pkg_erro;
CREATE FUNCTION pkg_erro.mensagem_erro(texto text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    resto text;
    linha text;
    cod text;
    objeto text := '';
    mensagem text;
BEGIN
    IF texto IS NULL OR strpos(texto, 'ORA-') = 0 THEN
        mensagem := nullif(btrim(texto, E' \t\n\r'), '');
        IF mensagem IS NULL THEN
            SELECT replace(g.mensagem, ' ({CODIGO})', '') INTO mensagem
              FROM valmo.erro_mensagem g WHERE g.codigo = '*';
        END IF;
        RETURN mensagem;
    END IF;
    resto := substr(texto, strpos(texto, 'ORA-'));
    linha := split_part(resto, E'\n', 1);
    IF substr(resto, 1, 9) ~ '^ORA-[0-9]{5}$' THEN
        cod := substr(resto, 1, 9);
    ELSE
        RETURN nullif(btrim(texto, E' \t\n\r'), '');
    END IF;
    IF cod BETWEEN 'ORA-20000' AND 'ORA-20999' THEN
        RETURN coalesce(nullif(btrim(substr(linha, 11), E' \t\r'), ''), cod);
    END IF;
    IF strpos(linha, '(') > 0 AND strpos(linha, ')') > strpos(linha, '(') THEN
        objeto := replace(substr(linha, strpos(linha, '(') + 1,
                                 strpos(linha, ')') - strpos(linha, '(') - 1), '"', '');
    END IF;
    SELECT replace(CASE WHEN objeto = '' THEN replace(r.mensagem, ' ({OBJETO})', '')
                        ELSE replace(r.mensagem, '{OBJETO}', objeto) END,
                   '{CODIGO}', cod)
      INTO mensagem
      FROM valmo.erro_mensagem r
     WHERE r.codigo = cod OR r.codigo = '*'
     ORDER BY r.codigo = '*' LIMIT 1;
    RETURN mensagem;
END $$;

-- PKG_INCONSISTENCIA_CONTABIL: the session's record of a failed online accounting.
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$
    DELETE FROM valmo_fis.inconsistencia_contabilizacao;
    INSERT INTO valmo_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT coalesce(p.codigo_empresa, pkg_valmo.get_empresa()),
           coalesce(p.data, date_trunc('day', localtimestamp(0))),
           p.chave, p.especie, p.documento, p.descricao_erro
      FROM valmo_fis.ctb_online_inconsistencia p
     ORDER BY p.seq;
$$;
CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
    DELETE FROM valmo_fis.inconsistencia_contabilizacao;
$$;

-- Online accounting of the tax situations: while CTB_ONLINE_CONFIG.FALHAR is 1 every write to the
-- table fails with ORA-20100 and the statement is undone.
CREATE FUNCTION valmo_fis.situacao_pc_ctb() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (SELECT falhar FROM valmo_fis.ctb_online_config WHERE id = 1) = 1 THEN
        RAISE EXCEPTION 'ORA-20100: CTB_ONLINE - Falha na contabilização on-line da Situação Tributária PIS/COFINS. Verifique as inconsistências contábeis.';
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER situacao_pc_ctb AFTER INSERT OR UPDATE OR DELETE
    ON valmo_fis.situacao_tributaria_pis_cofins
    FOR EACH ROW EXECUTE FUNCTION valmo_fis.situacao_pc_ctb();

-- Oracle's check constraints of the register.
ALTER TABLE valmo_fis.situacao_tributaria_pis_cofins
    ADD CONSTRAINT ck_situacao_pc_operacao CHECK (operacao IN ('E', 'S', 'O')),
    ADD CONSTRAINT ck_situacao_pc_tipo_tributacao CHECK (codigo_tipo_tributacao IN (1, 2, 3));

-- One code whatever its leading zeros: the duplicate check of the register reads this index.
CREATE UNIQUE INDEX uk_situacao_pc_codigo_pad
    ON valmo_fis.situacao_tributaria_pis_cofins (lpad(codigo_situacao_pis_cofins::text, 3, '0'));

-- Role check of SET ROLE: the password is kept as a salted SHA-256 hash. Returns 0 when the
-- password is right, 1 when it is wrong, 2 when the role does not exist; it never raises, so the
-- password never reaches the server log with a failed statement.
CREATE FUNCTION valmo.verifica_papel(papel text, senha text) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT CASE WHEN r.password_hash =
                                      upper(encode(sha256(convert_to(r.salt || senha, 'UTF8')), 'hex'))
                                 THEN 0 ELSE 1 END
                       FROM valmo.ora_role r WHERE r.role = upper(papel)), 2)
$$;

-- RAISE_APPLICATION_ERROR of an anonymous block.
CREATE FUNCTION valmo.raise_application_error(codigo numeric, mensagem text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'ORA-%: %', lpad((-codigo)::bigint::text, 5, '0'), mensagem;
END $$;

-- The accent-free search of the lookups: a text without the marks of its decomposed letters, as
-- the embedded engine's UNACCENT, UNACCENT_UPPER and UNACCENT_LOWER give it.
CREATE FUNCTION valmo.unaccent(texto text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(regexp_replace(normalize(texto, NFD), '[\u0300-\u036f]', '', 'g'), '')
$$;
CREATE FUNCTION valmo.unaccent_upper(texto text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT valmo.unaccent(upper(texto))
$$;
CREATE FUNCTION valmo.unaccent_lower(texto text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT valmo.unaccent(lower(texto))
$$;

-- TO_CHAR and TO_NUMBER under the session's NLS_NUMERIC_CHARACTERS (decimal, then group
-- character; '.,' until SET_NLS_PARAMETERS says otherwise). D and G of a mask stand for them;
-- '.' and ',' stand for themselves.
CREATE FUNCTION valmo.nls_numeric_characters() RETURNS text LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT valor_texto FROM valmo.sessao_pacote
                      WHERE nome = 'NLS_NUMERIC_CHARACTERS'), '.,')
$$;
-- A number as Oracle writes it without a mask: no trailing zeros, no zero before the decimal
-- character.
CREATE FUNCTION valmo.ora_to_char(valor numeric) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(translate(regexp_replace(trim_scale(valor)::text, '^(-?)0\.', '\1.'),
                            '.', substr(valmo.nls_numeric_characters(), 1, 1)), '')
$$;
CREATE FUNCTION valmo.ora_to_char(valor numeric, mascara text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(CASE WHEN mascara ~* '[DG]'
                       THEN translate(to_char(valor, mascara), '.,', valmo.nls_numeric_characters())
                       ELSE to_char(valor, mascara) END, '')
$$;
CREATE FUNCTION valmo.ora_to_char(valor timestamp, mascara text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(to_char(valor, mascara), '')
$$;
CREATE FUNCTION valmo.ora_to_char(valor timestamp) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT to_char(valor, coalesce((SELECT valor_texto FROM valmo.sessao_pacote
                                     WHERE nome = 'NLS_DATE_FORMAT'), 'DD/MM/YYYY'))
$$;
CREATE FUNCTION valmo.ora_to_char(valor text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(valor, '')
$$;
CREATE FUNCTION valmo.ora_to_number(texto text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    nls text := valmo.nls_numeric_characters();
BEGIN
    IF texto IS NULL OR btrim(texto) = '' THEN
        RETURN NULL;
    END IF;
    IF strpos(texto, substr(nls, 2, 1)) > 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN translate(btrim(texto), substr(nls, 1, 1), '.')::numeric;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'ORA-01722: invalid number';
END $$;
CREATE FUNCTION valmo.ora_to_number(texto text, mascara text) RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN mascara ~* '[DG]'
                THEN to_number(translate(texto, valmo.nls_numeric_characters(), '.,'), mascara)
                ELSE to_number(texto, mascara) END
$$;

-- Comparisons of a text the profile marks as text (a literal written with the decimal comma,
-- '1,65') with a number: the text read by ORA_TO_NUMBER under the session's
-- NLS_NUMERIC_CHARACTERS, as Oracle converts it; beside a text the two compare as texts.
DO $$
DECLARE
    op record;
BEGIN
    FOR op IN SELECT * FROM (VALUES ('=', 'eq', 'texteq'), ('<>', 'ne', 'textne'),
                                    ('<', 'lt', 'text_lt'), ('<=', 'le', 'text_le'),
                                    ('>', 'gt', 'text_gt'), ('>=', 'ge', 'text_ge'))
                              AS o(symbol, name, text_function) LOOP
        EXECUTE format('CREATE FUNCTION valmo.ora_number_%s_text(numero numeric, texto text) '
                       'RETURNS boolean LANGUAGE sql STABLE '
                       'AS ''SELECT numero %s valmo.ora_to_number(texto)''', op.name, op.symbol);
        EXECUTE format('CREATE FUNCTION valmo.ora_text_%s_number(texto text, numero numeric) '
                       'RETURNS boolean LANGUAGE sql STABLE '
                       'AS ''SELECT valmo.ora_to_number(texto) %s numero''', op.name, op.symbol);
        EXECUTE format('CREATE OPERATOR valmo.%s (LEFTARG = numeric, RIGHTARG = text, '
                       'FUNCTION = valmo.ora_number_%s_text)', op.symbol, op.name);
        EXECUTE format('CREATE OPERATOR valmo.%s (LEFTARG = text, RIGHTARG = numeric, '
                       'FUNCTION = valmo.ora_text_%s_number)', op.symbol, op.name);
        EXECUTE format('CREATE OPERATOR valmo.%s (LEFTARG = text, RIGHTARG = text, '
                       'FUNCTION = %s)', op.symbol, op.text_function);
    END LOOP;
END $$;

-- Oracle's DATE is a wall clock without time zone: a text read as a date, a date moved by days
-- or months and the days between two dates never pass through the session's zone, so a
-- midnight its daylight saving skips (Brazil, 2018-11-04) stays as written.
CREATE FUNCTION valmo.ora_to_date(texto text, mascara text) RETURNS timestamp
LANGUAGE sql STABLE STRICT SET TimeZone = 'UTC' AS $$
    SELECT CAST(to_timestamp(texto, mascara) AS timestamp(0))
$$;
-- The same day of a month `meses` away; from the last day of a month, the last day.
CREATE FUNCTION valmo.ora_add_months(data timestamp, meses numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN date_part('day', data + interval '1 day') = 1
                THEN date_trunc('month', data) + make_interval(months => trunc(meses)::integer + 1)
                     - interval '1 day' + (data::time)::interval
                ELSE data + make_interval(months => trunc(meses)::integer) END
$$;
CREATE FUNCTION valmo.ora_last_day(data timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT date_trunc('month', data) + interval '1 month' - interval '1 day'
           + (data::time)::interval
$$;
-- Whole months when the days of the month are the same or both the last; otherwise the rest in
-- months of 31 days.
CREATE FUNCTION valmo.ora_months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT (extract(year FROM a) - extract(year FROM b)) * 12
           + extract(month FROM a) - extract(month FROM b)
           + CASE WHEN extract(day FROM a) = extract(day FROM b)
                       OR (date_part('day', a + interval '1 day') = 1
                           AND date_part('day', b + interval '1 day') = 1) THEN 0
                  ELSE (extract(day FROM a) * 86400 + extract(epoch FROM a::time)
                        - extract(day FROM b) * 86400 - extract(epoch FROM b::time)) / (31 * 86400)
             END
$$;

-- DATE - DATE is a number of days (with its fraction), DATE + or - a number moves the date by
-- days and fractions of a day, to the second. The session finds this schema before pg_catalog,
-- so these operators take the place of the server's interval arithmetic.
CREATE SCHEMA ora_operators;
CREATE FUNCTION ora_operators.date_minus_date(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400
$$;
CREATE OPERATOR ora_operators.- (LEFTARG = timestamp, RIGHTARG = timestamp,
                                 FUNCTION = ora_operators.date_minus_date);
-- One set per type a number comes as: an exact match wins over orafce's operators of its own
-- DATE type.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['integer', 'bigint', 'numeric'] LOOP
        EXECUTE format('CREATE FUNCTION ora_operators.date_plus_days(data timestamp, dias %s) '
                       'RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS '
                       '''SELECT CAST(data + make_interval(secs => round(dias * 86400)) '
                       'AS timestamp(0))''', t);
        EXECUTE format('CREATE FUNCTION ora_operators.date_minus_days(data timestamp, dias %s) '
                       'RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS '
                       '''SELECT ora_operators.date_plus_days(data, -dias)''', t);
        EXECUTE format('CREATE FUNCTION ora_operators.days_plus_date(dias %s, data timestamp) '
                       'RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS '
                       '''SELECT ora_operators.date_plus_days(data, dias)''', t);
        EXECUTE format('CREATE OPERATOR ora_operators.+ (LEFTARG = timestamp, RIGHTARG = %s, '
                       'FUNCTION = ora_operators.date_plus_days)', t);
        EXECUTE format('CREATE OPERATOR ora_operators.- (LEFTARG = timestamp, RIGHTARG = %s, '
                       'FUNCTION = ora_operators.date_minus_days)', t);
        EXECUTE format('CREATE OPERATOR ora_operators.+ (LEFTARG = %s, RIGHTARG = timestamp, '
                       'FUNCTION = ora_operators.days_plus_date)', t);
    END LOOP;
END $$;

-- A number and a text in + - * /: the text is read as a number under the session's
-- NLS_NUMERIC_CHARACTERS when the row is computed, ORA-01722 when it is none, as Oracle converts.
DO $$
DECLARE
    op record;
BEGIN
    FOR op IN SELECT * FROM (VALUES ('+', 'plus'), ('-', 'minus'), ('*', 'times'),
                                    ('/', 'over')) AS o(symbol, name) LOOP
        EXECUTE format('CREATE FUNCTION ora_operators.number_%s_text(numero numeric, texto text) '
                       'RETURNS numeric LANGUAGE sql STABLE AS '
                       '''SELECT numero OPERATOR(pg_catalog.%s) valmo.ora_to_number(texto)''',
                       op.name, op.symbol);
        EXECUTE format('CREATE FUNCTION ora_operators.text_%s_number(texto text, numero numeric) '
                       'RETURNS numeric LANGUAGE sql STABLE AS '
                       '''SELECT valmo.ora_to_number(texto) OPERATOR(pg_catalog.%s) numero''',
                       op.name, op.symbol);
        EXECUTE format('CREATE OPERATOR ora_operators.%s (LEFTARG = numeric, RIGHTARG = text, '
                       'FUNCTION = ora_operators.number_%s_text)', op.symbol, op.name);
        EXECUTE format('CREATE OPERATOR ora_operators.%s (LEFTARG = text, RIGHTARG = numeric, '
                       'FUNCTION = ora_operators.text_%s_number)', op.symbol, op.name);
    END LOOP;
END $$;
