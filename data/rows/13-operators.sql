-- The first operator: role 管理员 with an empty password, as the login's note "(*初始密码为空)" says.
INSERT INTO UserTable (UserName, Passwd, RoleName, Remark) VALUES
('管理员', '', '管理员', '初始操作员，密码为空，请登录后修改密码');
