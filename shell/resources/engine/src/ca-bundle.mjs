// The shell hands Node's extra CA bundle to the engine as ORVEL_EXTRA_CA_CERTS: Node would parse the
// whole bundle before running a line of the engine, which opens no TLS connection. What the engine
// starts may open one (an agent, a build fetching packages), so it gets the bundle back.

/** Puts the bundle back under Node's name for everything the engine starts. */
export function restoreCaBundle(env = process.env) {
  const bundle = env.ORVEL_EXTRA_CA_CERTS;
  delete env.ORVEL_EXTRA_CA_CERTS;
  if (bundle) env.NODE_EXTRA_CA_CERTS = bundle;
}

/** The environment of the engine's own Node helpers, which open no TLS connection either. */
export function withoutCaBundle(env = process.env) {
  const { NODE_EXTRA_CA_CERTS: _bundle, ...rest } = env;
  return rest;
}
