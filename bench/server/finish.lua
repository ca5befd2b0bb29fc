-- finish.lua: wrk sends each prepared finish once (NM_FINISHES names the file), spread over its
-- threads; a thread whose finishes are all answered stops, so every request is a new game.
local finishes = {}
local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  local n = 0
  local index = 0
  local count = tonumber(os.getenv("NM_THREADS") or "1")
  for line in io.lines(os.getenv("NM_FINISHES")) do
    if index % count == id then
      local run, secret, body = line:match("^(%S+) (%S+) (.*)$")
      n = n + 1
      finishes[n] = wrk.format("POST", "/v1/runs/" .. run .. "/finish",
        {["Authorization"] = "Bearer " .. secret, ["Content-Type"] = "application/json"}, body)
    end
    index = index + 1
  end
  next_one = 1
  -- wrk calls the first thread's request() once to check it, and sends nothing of that call.
  checked = id ~= 0
end

answered = 0

function request()
  local r = finishes[next_one]
  if not checked then
    checked = true
    return r
  end
  if next_one < #finishes then next_one = next_one + 1 end
  return r
end

refused = 0

function response(status, headers, body)
  answered = answered + 1
  if status ~= 200 then refused = refused + 1 end
  if answered >= #finishes then wrk.thread:stop() end
end

function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("refused") end
  io.write(string.format("refused answers: %d\n", total))
end
