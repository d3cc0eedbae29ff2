-- version_gate: an SWUpdate hook that installs an image only where its
-- version is newer than the device's software, in the device's own order:
--   version-info compare installed lt VERSION
-- 0 installs the image, 1 skips it, anything else refuses the whole
-- update. It serves every version that /etc/sw-versions cannot carry for
-- SWUpdate's own order: text minors (4.2.7b10, 4.2.rc10), builds above
-- 65535, pre-releases (4.2.7-rc1).
--
-- Paste this file into sw-description as its embedded-script: it holds no
-- double quote and no backslash, so it needs no escaping there. Name the
-- hook on each image it gates: hook = version_gate, in double quotes.
--
-- The version reaches a shell: only the bytes of a version text pass
-- (letters, digits, blanks and . _ ~ + - : [ ] ( ), not a leading -),
-- between single quotes; anything else refuses the update before a shell
-- sees it.

-- A text for a message: every byte but printable ASCII as ?, between quotes.
local function version_gate_shown(text)
	local quote = string.char(39)
	return quote .. text:gsub('[^ -~]', '?') .. quote
end

local function version_gate_refuse(why)
	swupdate.error('version gate: ' .. why .. ': the update is refused')
	return false, nil
end

function version_gate(image)
	local version = image.version
	local name = tostring(image.name)
	if type(version) ~= 'string' or version == '' then
		return version_gate_refuse('the image ' .. name .. ' names no version')
	end
	if #version > 255 or version:find('^[-]') or version:find('[^%w _.~+:%[%]()-]') then
		return version_gate_refuse('the version of ' .. name .. ', ' .. version_gate_shown(version) .. ', is not a version text')
	end
	local quote = string.char(39)
	local _, how, status = os.execute('version-info compare installed lt ' .. quote .. version .. quote)
	if how == 'exit' and status == 0 then
		swupdate.info('version gate: ' .. version .. ' is newer than the installed software: installing ' .. name)
		return true, image
	end
	if how == 'exit' and status == 1 then
		swupdate.info('version gate: ' .. version .. ' is not newer than the installed software: skipping ' .. name)
		return true, nil
	end
	return version_gate_refuse('cannot tell whether ' .. version .. ' is newer than the installed software (version-info compare ended with ' .. tostring(how) .. ' ' .. tostring(status) .. ')')
end
