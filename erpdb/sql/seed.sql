-- Seed data kept as SQL: rights and user messages. Companies, tax situations and the role
-- password are written by the creating program.

-- DEMO may do everything; CONSULTA, like a user without a row of their own, may only look.
INSERT INTO VALMO_USUARIO_DIREITO(USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES
('DEMO', 0, 0, 0),
('CONSULTA', 1, 1, 1),
('*', 1, 1, 1);

INSERT INTO VALMO_ERRO_MENSAGEM(CODIGO, MENSAGEM) VALUES
('ORA-00001', 'Registro já cadastrado: já existe um registro com esta chave ({OBJETO}).'),
('ORA-00054', 'O registro está sendo utilizado por outro usuário. Aguarde alguns instantes e tente novamente.'),
('ORA-00060', 'Conflito de acesso simultâneo aos dados. Tente a operação novamente.'),
('ORA-00900', 'Comando SQL inválido. Informe o suporte técnico.'),
('ORA-00904', 'Campo inexistente no banco de dados. Informe o suporte técnico.'),
('ORA-00907', 'Comando SQL inválido. Informe o suporte técnico.'),
('ORA-00933', 'Comando SQL inválido. Informe o suporte técnico.'),
('ORA-00936', 'Comando SQL inválido. Informe o suporte técnico.'),
('ORA-00942', 'Tabela ou visão inexistente no banco de dados. Informe o suporte técnico.'),
('ORA-01013', 'Operação cancelada pelo usuário.'),
('ORA-01017', 'Usuário ou senha inválidos.'),
('ORA-01031', 'Privilégios insuficientes para executar esta operação.'),
('ORA-01400', 'Campo obrigatório não informado ({OBJETO}).'),
('ORA-01407', 'Campo obrigatório não pode ficar em branco ({OBJETO}).'),
('ORA-01403', 'Nenhum registro encontrado.'),
('ORA-01422', 'A consulta retornou mais de um registro onde apenas um era esperado.'),
('ORA-01427', 'A consulta retornou mais de um registro onde apenas um era esperado.'),
('ORA-01438', 'Valor numérico maior que o permitido para o campo.'),
('ORA-01722', 'Número inválido. Verifique os valores numéricos informados.'),
('ORA-01830', 'Data inválida. Verifique as datas informadas.'),
('ORA-01843', 'Mês inválido. Verifique as datas informadas.'),
('ORA-01847', 'Dia do mês inválido. Verifique as datas informadas.'),
('ORA-01858', 'Data inválida. Verifique as datas informadas.'),
('ORA-01861', 'Data inválida. Verifique as datas informadas.'),
('ORA-01924', 'O papel (role) de acesso não foi concedido ao usuário ou não existe. Verifique a configuração de acesso ao banco de dados.'),
('ORA-01979', 'Senha do papel (role) de acesso ausente ou inválida. Verifique a configuração de acesso ao banco de dados.'),
('ORA-02290', 'Valor inválido para o campo ({OBJETO}).'),
('ORA-02291', 'Registro relacionado não encontrado. Verifique os códigos informados ({OBJETO}).'),
('ORA-02292', 'Este registro não pode ser excluído ou alterado, pois está sendo utilizado em outro cadastro ({OBJETO}).'),
('ORA-03113', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
('ORA-03114', 'Não há conexão com o banco de dados. Feche o sistema e entre novamente.'),
('ORA-12154', 'Não foi possível localizar o banco de dados configurado.'),
('ORA-12541', 'O servidor do banco de dados não está disponível.'),
('ORA-12899', 'Valor maior que o tamanho permitido para o campo.'),
('*', 'Ocorreu um erro inesperado no banco de dados ({CODIGO}). Informe o suporte técnico com as informações técnicas desta mensagem.');
