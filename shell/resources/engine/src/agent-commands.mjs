// How each agent tool runs without a terminal: it reads the brief on standard
// input, may edit files in the project folder and may run `orvel-task`, which
// reaches the engine on 127.0.0.1.
export const AGENT_COMMANDS = {
  codex: {
    label: 'Codex',
    // `exec` is the non-interactive mode; "-" reads the prompt from stdin. The
    // workspace-write sandbox keeps the network closed unless it is opened.
    args: [
      'exec',
      '--sandbox',
      'workspace-write',
      '-c',
      'sandbox_workspace_write.network_access=true',
      '--skip-git-repo-check',
      '--color',
      'never',
      '-',
    ],
  },
  claude: {
    label: 'Claude',
    // `-p` prints and exits; without a prompt argument it reads stdin. Edits are
    // accepted, and the one shell command allowed without asking is orvel-task.
    args: ['-p', '--permission-mode', 'acceptEdits', '--allowedTools', 'Bash(orvel-task:*)', '--output-format', 'text'],
  },
};

export const agentLabel = (agent) => AGENT_COMMANDS[agent]?.label ?? 'Task Brief';
