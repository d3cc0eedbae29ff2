-- version_gate: an SWUpdate hook that installs an image only where its
-- version is newer than the device's software, in the device's own order:
--   version-info compare installed lt VERSION
-- 0 installs the image, 1 skips it, anything else refuses the whole
-- update, with version-info's cause. It serves every version of the
-- device: text minors (4.2.7b10, 4.2.rc10), builds above 65535,
-- pre-releases (4.2.7-rc1), and an unreadable installed version refuses
-- rather than installs. Four numbers A.B.C.D, the form version-swupdate-files
-- writes to /etc/sw-versions, are FIRST.MAJOR.MINOR build BUILD; more
-- numbers than four are refused.
--
-- Paste this file into sw-description as its embedded-script: it holds no
-- double quote and no backslash, so it needs no escaping there. Name the
-- hook on each image it gates: hook = version_gate, in double quotes.
--
-- The version reaches a shell: only the bytes of a version text pass
-- (letters, digits, blanks and . _ ~ + - : [ ] ( ), not a leading -),
-- between single quotes; anything else refuses the update before a shell
-- sees it. It runs on Lua 5.1 to 5.4 and LuaJIT alike: the verdict is the
-- status the shell prints, not what os.execute or close return there.

-- A text for a message: every byte but printable ASCII as ?, between quotes.
-- The double quote and the backslash too: suricatta puts the message into
-- the JSON of its feedback as it is, and the server refuses that feedback.
local function version_gate_shown(text)
	local quote = string.char(39)
	local json_special = '[' .. string.char(34, 92) .. ']'
	return quote .. text:gsub('[^ -~]', '?'):gsub(json_special, '?') .. quote
end

local function version_gate_refuse(why)
	swupdate.error('version gate: ' .. why .. ': the update is refused')
	return false, nil
end

-- The version as version-info compare reads it, or nil where it is digits
-- and dots of more than four numbers.
local function version_gate_operand(version)
	local number, build = version:match('^(%d+%.%d+%.%d+)%.(%d+)$')
	if number then
		return number .. ' build ' .. build
	end
	if version:find('^%d+%.%d+%.%d+%.%d+%.[%d.]*$') then
		return nil
	end
	return version
end

-- version-info compare installed lt OPERAND: its status and its causes.
local function version_gate_compare(operand)
	local quote = string.char(39)
	local shell = io.popen('version-info compare installed lt ' .. quote .. operand .. quote ..
		' 2>&1; printf ' .. quote .. '%s %s' .. quote .. ' status $?')
	if not shell then
		return nil, 'the shell cannot be started'
	end
	local said = shell:read('*a') or ''
	shell:close()
	local causes, status = said:match('^(.-)status (%d+)$')
	local text = (causes or said):gsub('%s+', ' '):gsub(' $', '')
	return tonumber(status), text
end

function version_gate(image)
	local version = image.version
	local name = image.name
	if type(name) ~= 'string' or name == '' then
		name = image.filename
	end
	name = version_gate_shown(tostring(name))
	if type(version) ~= 'string' or version == '' then
		return version_gate_refuse('the image ' .. name .. ' names no version')
	end
	if #version > 255 or version:find('^[-]') or version:find('[^%w _.~+:%[%]()-]') then
		return version_gate_refuse('the version of ' .. name .. ', ' .. version_gate_shown(version) .. ', is not a version text')
	end
	local operand = version_gate_operand(version)
	if not operand then
		return version_gate_refuse('the version of ' .. name .. ', ' .. version_gate_shown(version) ..
			', has more than four numbers (four are FIRST.MAJOR.MINOR.BUILD)')
	end
	local status, causes = version_gate_compare(operand)
	if status == 0 then
		swupdate.info('version gate: ' .. version .. ' is newer than the installed software: installing ' .. name)
		return true, image
	end
	if status == 1 then
		swupdate.info('version gate: ' .. version .. ' is not newer than the installed software: skipping ' .. name)
		return true, nil
	end
	return version_gate_refuse('cannot tell whether ' .. version .. ' is newer than the installed software (' ..
		version_gate_shown(causes):sub(2, -2) .. ', status ' .. tostring(status) .. ')')
end
