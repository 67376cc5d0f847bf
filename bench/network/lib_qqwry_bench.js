// The npm package lib-qqwry on a given database: lookups per second for random addresses (best of three, by
// the clock and by the process's CPU time) and the time of a full text extraction.
// Usage: node lib_qqwry_bench.js <qqwry.dat> <text output>
'use strict';
const fs = require('fs');
const libqqwry = require('lib-qqwry');

const [database, textFile] = process.argv.slice(2);
const qqwry = libqqwry(true, database); // speed mode: the whole file in memory, its fastest form

// The same kind of addresses as the native benchmark: uniformly random 32-bit numbers in dotted form.
let seed = 7;
function next() {
  seed = (seed * 1103515245 + 12345) >>> 0;
  return seed;
}
const addresses = [];
for (let i = 0; i < 65536; i++) addresses.push(libqqwry.intToIP(next()));

function lookups(count) {
  let sink = 0;
  const cpu = process.cpuUsage();
  const start = process.hrtime.bigint();
  for (let i = 0; i < count; i++) sink += qqwry.searchIP(addresses[i & 0xffff]).Country.length;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const used = process.cpuUsage(cpu);
  return { wall: count / seconds, cpu: count / ((used.user + used.system) / 1e6), sink };
}
lookups(50000); // warm up the JIT
const runs = [0, 1, 2].map(() => lookups(300000));

const start = process.hrtime.bigint();
const out = fs.createWriteStream(textFile);
qqwry.searchIPScopeStream('0.0.0.0', '255.255.255.255', { format: 'text' }).pipe(out);
out.on('finish', () => {
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  console.log(JSON.stringify({
    lookupsPerSecond: Math.max(...runs.map((r) => r.wall)),
    lookupsPerCpuSecond: Math.max(...runs.map((r) => r.cpu)),
    extractMs: ms,
  }));
  fs.unlinkSync(textFile);
});
