# Makes, under $HOME/.ansible/test/venv, the virtual environments that `ansible-test sanity`
# would make with pip from a package index, as environments over the system's own packages
# (Debian's pylint, pycodestyle, yamllint, voluptuous, Jinja2, PyYAML): made where
# ansible-test looks for them, under the names it gives them, and marked made, so that it
# uses them and installs nothing. Run by the interpreter the tests are given (--python).
#   python3 sanity_venvs.py VERSION TEST...
import json
import os
import pathlib
import subprocess
import sys

import yaml

from ansible_test._internal.commands.sanity import hash_pip_commands
from ansible_test._internal.host_configs import NativePythonConfig
from ansible_test._internal.python_requirements import collect_requirements


def main():
    version, tests = sys.argv[1], sys.argv[2:]
    python = NativePythonConfig(version=version, path=sys.executable)
    made = set()
    for test in tests:
        # The import test makes one environment for modules (minimised) and one for plugins.
        for name, minimize in ((test, False), (test, True)):
            commands = collect_requirements(python=python, controller=True, virtualenv=False, command=None,
                                            ansible=False, cryptography=False, coverage=False,
                                            minimize=minimize, sanity=name)
            label = 'sanity.%s' % name if commands else 'sanity'
            path = os.path.expanduser(os.path.join('~/.ansible/test/venv', label, version, hash_pip_commands(commands)))
            if path in made:
                continue
            made.add(path)
            subprocess.run([sys.executable, '-m', 'venv', '--system-site-packages', '--without-pip', path], check=True)
            with open(os.path.join(path, 'meta.install.json'), 'w') as meta:
                json.dump([command.serialize() for command in commands], meta, indent=4)
            # Whether its PyYAML has libyaml, as ansible-test records it.
            with open(os.path.join(path, 'meta.yaml.json'), 'w') as meta:
                json.dump(hasattr(yaml, 'CLoader'), meta)
            pathlib.Path(path, 'marker.txt').touch()


if __name__ == '__main__':
    main()
